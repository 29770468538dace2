#pragma once

#include <QString>

#include <optional>

#include "app/metrics/leverage/tool_leverage.h"

// The lines under a tool's figure of machine work per prompt.
namespace tavi {

// "1,204 calls · 301 prompts · +0.5 on 3.5 in the 7 days before"
QString leverageLine(const ToolLeverage& tool, const LeverageWindow& window);
QString leverageShiftPhrase(LeverageComparison ratios);            // "level with", "+0.5 on"
QString windowSpanLabel(const std::optional<LeverageDays>& days);  // "7 days", or "window"

// "25% ISSUED BY SUBAGENTS", or why that is not known, and whether the count is a floor.
QString leverageCallsFootnote(const ToolLeverage& tool);

// The percentage of the sessions' active time in which the agents worked alone.
std::optional<int> agentWorkShare(const ToolLeverage& tool);
// That share, and how many helper agents ran; nothing when neither is known.
std::optional<QString> agentWorkSentences(const ToolLeverage& tool, const LeverageWindow& window);

// Why each tool has no figure of tokens per prompt; empty for a read without tools.
QString tokensPerPromptLine(const LeverageWindow& window);

}  // namespace tavi
