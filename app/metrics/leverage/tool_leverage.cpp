#include "app/metrics/leverage/tool_leverage.h"

#include <tuple>

#include "base/lists.h"
#include "base/optionals.h"

namespace tavi {
namespace {

LeverageWindow withoutFigure(TelemetryProvenance provenance, LeverageAbsence absence) {
  return {.provenance = std::move(provenance), .absence = absence};
}

ToolLeverage storeLeverage(const ImportedHistory& history, const QString& store, const StoreRangeTotals& totals,
                           const StoreRangeTotals* earlier) {
  ToolLeverage tool{.key = store,
                    .label = historyStoreFromId(store) == HistoryStore::git ? store : historyStoreLabel(store),
                    .prompts = totals.promptCount,
                    .toolCalls = totals.toolCallCount,
                    .subagentToolCalls = totals.subagentToolCallCount,
                    .toolCallsUndated = totals.toolCallsUndated,
                    .subagentTranscriptsOwned = totals.subagentTranscriptsOwned,
                    .handsOnMinutes = totals.handsOnMinutes,
                    .supervisingMinutes = totals.agentSupervisingMinutes,
                    .tokenAbsence = leverageTokenAbsence(store, history)};
  if (earlier) {
    tool.earlierPrompts = earlier->promptCount;
    tool.earlierToolCalls = earlier->toolCallCount;
    tool.earlierSubagentTranscriptsOwned = earlier->subagentTranscriptsOwned;
  }
  return tool;
}

}  // namespace

LeverageSource LeverageSource::fromWindows(std::vector<LeverageWindow> windows) {
  const std::array known{TelemetryProvenance::live(), TelemetryProvenance::retrospective(),
                         TelemetryProvenance::unclassified()};
  sortBy(windows, [&](const LeverageWindow& window) {
    return std::tuple(std::ranges::find(known, window.provenance) - known.begin(), window.provenance.name);
  });
  return {std::move(windows)};
}

LeverageWindow buildToolLeverage(std::vector<ToolLeverage> tools, TelemetryProvenance provenance, LeverageDays days,
                                 std::optional<LeverageDays> earlierDays) {
  if (tools.empty()) return withoutFigure(provenance, LeverageAbsence::nothingRecorded);
  const auto withoutPrompts = std::erase_if(tools, [](const ToolLeverage& tool) { return tool.prompts <= 0; });
  if (tools.empty()) return withoutFigure(provenance, LeverageAbsence::ratioNotMeasurable);
  sortBy(tools, [](const ToolLeverage& tool) { return std::tuple(-tool.prompts, tool.key); });
  return {std::move(provenance), std::move(tools), days, earlierDays, int(withoutPrompts)};
}

LeverageWindow readRetrospectiveLeverage(const ImportedHistory& history, Date first, Date last) {
  const auto& sessions = history.sessions();
  if (last < first || sessions.empty() || last < sessions.front().at.localDate() ||
      first > sessions.back().at.localDate()) {
    return withoutFigure(TelemetryProvenance::retrospective(), LeverageAbsence::notCollected);
  }
  const LeverageDays days{first, last};
  const LeverageDays before{first.plusDays(-days.count()), first.plusDays(-1)};
  const bool reachesBefore = before.last >= sessions.front().at.localDate();

  const auto earlier = storeRangeTotals(history, before.first, before.last);
  std::vector<ToolLeverage> tools;
  for (const auto& [store, totals] : storeRangeTotals(history, first, last)) {
    tools.push_back(storeLeverage(history, store, totals, earlier.find(store)));
  }
  return buildToolLeverage(std::move(tools), TelemetryProvenance::retrospective(), days,
                           reachesBefore ? std::optional(before) : std::nullopt);
}

std::optional<LeverageWindow> liveLeverageWindow(const ProjectPeriods& answer) {
  bool hasLiveProject = false;
  std::optional<int> prompts;
  std::optional<int> toolCalls;
  for (const ProjectContextPeriod& context : answer.contexts) {
    if (!context.provenance.isLive()) continue;
    hasLiveProject = true;
    const ProjectPeriodSummary summary = projectPeriodSummary(context);
    addIfPresent(prompts, summary.promptCount);
    addIfPresent(toolCalls, summary.toolCallCount);
  }
  if (!hasLiveProject) return std::nullopt;
  if (!prompts || !toolCalls) return withoutFigure(TelemetryProvenance::live(), LeverageAbsence::ratioNotMeasurable);

  const ToolLeverage allTools{.key = "all_paired_tools",
                              .label = "All paired tools",
                              .prompts = *prompts,
                              .toolCalls = *toolCalls,
                              .perToolColumn = false};
  return buildToolLeverage({allTools}, TelemetryProvenance::live(),
                           {answer.windowStart.localDate(), answer.windowEnd.localDate()});
}

std::optional<LeverageComparison> leveragePair(const ToolLeverage& tool) {
  if (tool.prompts <= 0 || tool.earlierPrompts <= 0 || !tool.earlierToolCalls) return std::nullopt;
  return LeverageComparison{.earlierRatio = double(*tool.earlierToolCalls) / double(*tool.earlierPrompts),
                            .currentRatio = double(tool.toolCalls) / double(tool.prompts)};
}

bool windowOffersComparison(const LeverageWindow& window) { return firstWhere(window.tools, leveragePair); }

bool windowNeedsReimport(const LeverageWindow& window) {
  return std::ranges::count(window.tools, LeverageTokenAbsence::importedBeforeCollected, &ToolLeverage::tokenAbsence);
}

bool sourceHasFigures(const LeverageSource& source) {
  return std::ranges::any_of(source.windows, [](const LeverageWindow& window) { return !window.tools.empty(); });
}

std::optional<LeverageAbsence> leverageEmptyAbsence(const LeverageSource& source) {
  const auto retrospective =
      std::ranges::find(source.windows, TelemetryProvenance::retrospective(), &LeverageWindow::provenance);
  if (retrospective != source.windows.end() && retrospective->absence) return retrospective->absence;
  return source.windows.empty() ? std::nullopt : source.windows.front().absence;
}

}  // namespace tavi
