#include "app/metrics/leverage/leverage_texts.h"

#include <cmath>

#include "base/numbers.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr std::pair<LeverageTokenAbsence, const char*> kTokenAbsencePhrases[] = {
    {LeverageTokenAbsence::notRecordedByTool, "no token counts in"},
    {LeverageTokenAbsence::notReadByThisApp, "in the store, not read by this app"},
    {LeverageTokenAbsence::importedBeforeCollected, "imported before token counts were collected"},
};

// `part` in percent of both.
std::optional<int> percentOfBoth(std::optional<std::int64_t> part, std::optional<std::int64_t> rest) {
  if (!part || !rest || *part + *rest <= 0) return std::nullopt;
  return roundToInt(100.0 * double(*part) / double(*part + *rest));
}

QString helperSentence(std::int64_t helpers, std::optional<std::int64_t> earlier, const LeverageWindow& window) {
  const QString ran =
      helpers == 0 ? "No helper agents ran" : formatCount(helpers, "helper agent", CountStyle::grouped) + " ran";
  if (!earlier) return ran + ".";
  return fmt("{}, against {} in the {} before.", ran, groupThousands(*earlier),
             earlierWindowLength(window.earlierDays));
}

}  // namespace

QString toolCallsLine(const ToolLeverage& tool, const LeverageWindow& window) {
  const QString counts = fmt("{} calls · {} prompts", groupThousands(tool.toolCalls), groupThousands(tool.prompts));
  const auto ratios = leveragePair(tool);
  if (!ratios) return counts;
  return fmt("{} · {} {} in the {} before", counts, comparisonPhrase(*ratios), oneDecimal(ratios->earlierRatio),
             earlierWindowLength(window.earlierDays));
}

bool isLevelComparison(LeverageComparison ratios) {
  return roundToInt64(ratios.earlierRatio * 10) == roundToInt64(ratios.currentRatio * 10);
}

QString comparisonPhrase(LeverageComparison ratios) {
  // In tenths as shown, so that 2.04 against 2.06 reads as the step from 2.0 to 2.1 and never as +0.0.
  const std::int64_t shift = roundToInt64(ratios.currentRatio * 10) - roundToInt64(ratios.earlierRatio * 10);
  if (shift == 0) return "level with";
  return fmt("{}{} on", shift > 0 ? "+" : "−", oneDecimal(double(std::abs(shift)) / 10));
}

QString earlierWindowLength(const std::optional<LeverageDays>& days) {
  return days ? formatCount(days->count(), "day") : "window";
}

QString oneDecimal(double value) { return formatFixed(value, 1); }

QString subagentShareLine(const ToolLeverage& tool) {
  QString footnote = tool.perToolColumn ? "SUBAGENT CALLS NOT RECORDED BY THIS TOOL"
                                        : "NO TOOL COLUMN ON THIS READ · EVERY PAIRED TOOL TOGETHER";
  if (const auto share = percentOfBoth(tool.subagentToolCalls, tool.toolCalls)) {
    footnote = fmt("{}% ISSUED BY SUBAGENTS", *share);
  }
  if (tool.toolCallsUndated > 0) {
    footnote += fmt(" · {} MORE CALLS CARRIED NO DATE, SO THE COUNT IS A FLOOR", tool.toolCallsUndated);
  }
  return footnote;
}

std::optional<int> agentShareOfActiveTime(const ToolLeverage& tool) {
  return percentOfBoth(tool.supervisingMinutes, tool.handsOnMinutes);
}

std::optional<QString> agentsWorkingLine(const ToolLeverage& tool, const LeverageWindow& window) {
  QStringList sentences;
  if (const auto share = agentShareOfActiveTime(tool)) {
    sentences << fmt("Agents were working for {}% of your sessions' active time.", *share);
  }
  if (const auto helpers = tool.subagentTranscriptsOwned) {
    sentences << helperSentence(*helpers, tool.earlierSubagentTranscriptsOwned, window);
  }
  return nonBlank(sentences.join(' '));
}

QString tokensPerPromptLine(const LeverageWindow& window) {
  if (window.tools.empty()) return {};
  QStringList parts{"TOKENS PER PROMPT"};
  for (const auto& [absence, phrase] : kTokenAbsencePhrases) {
    QStringList labels;
    for (const ToolLeverage& tool : window.tools) {
      if (tool.tokenAbsence == absence) labels << tool.label;
    }
    if (!labels.isEmpty()) parts << fmt("{}: {}", phrase, labels.join(", "));
  }
  return parts.join(" · ").toUpper();
}

std::optional<QString> noComparisonLine(const LeverageWindow& window) {
  if (window.tools.empty() || windowOffersComparison(window)) return std::nullopt;
  if (window.provenance != TelemetryProvenance::retrospective()) return "NO EARLIER WINDOW ON THIS READ";
  if (!window.earlierDays) return "YOUR HISTORY DOESN'T GO BACK FAR ENOUGH TO COMPARE";
  return fmt("THESE TOOLS HAD NO PROMPTS IN THE {} BEFORE", earlierWindowLength(window.earlierDays).toUpper());
}

}  // namespace tavi
