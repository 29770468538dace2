#pragma once

#include <QString>

#include <optional>

#include "app/metrics/leverage/tool_leverage.h"

// The lines under a tool's figure of machine work per prompt.
namespace tavi {

// "1,204 calls · 301 prompts · +0.5 on 3.5 in the 7 days before"
QString toolCallsLine(const ToolLeverage& tool, const LeverageWindow& window);
// Both ratios as they are shown, to one decimal: equal ones are level, and the change is the one between them.
bool isLevelComparison(LeverageComparison ratios);
QString comparisonPhrase(LeverageComparison ratios);                   // "level with", "+0.5 on"
QString earlierWindowLength(const std::optional<LeverageDays>& days);  // "7 days", or "window"
QString oneDecimal(double value);                                      // 2.0, 12.5

// "25% ISSUED BY SUBAGENTS", or why that is not known, and whether the count is a floor.
QString subagentShareLine(const ToolLeverage& tool);

// The percentage of the sessions' active time in which the agents worked alone.
std::optional<int> agentShareOfActiveTime(const ToolLeverage& tool);
// That share, and how many helper agents ran; nothing when neither is known.
std::optional<QString> agentsWorkingLine(const ToolLeverage& tool, const LeverageWindow& window);

// Why each tool has no figure of tokens per prompt; empty for a read without tools.
QString tokensPerPromptLine(const LeverageWindow& window);

// Why a read with tools compares none of them with the window before; nothing when one of them is compared.
std::optional<QString> noComparisonLine(const LeverageWindow& window);

}  // namespace tavi
