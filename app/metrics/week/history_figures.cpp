#include "app/metrics/week/history_figures.h"

#include "app/metrics/metric_day_window.h"
#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

void addHolding(const ImportedHistory& history, std::vector<HistoryFigure>& figures, QStringList& footnotes) {
  const auto held = sumOf(history.sessions(), [](const auto& session) { return session.handsOnMinutes.value_or(0); });
  if (held <= 0 || !history.countsOwnedLinesOnly()) return;
  figures.push_back(
      {.label = "Holding", .text = formatMinutes(held, MinutesStyle::hoursAndMinutes) + ", added, not elapsed."});
  footnotes << fmt("HOLDING OVER {} SESSIONS THAT MEASURED TIME",
                   groupThousands(countWhere(history.sessions(), &HistoricalSession::handsOnMinutes)));
}

void addDispatch(const ImportedHistory& history, std::vector<HistoryFigure>& figures, QStringList& footnotes) {
  std::map<QString, int> counts;
  for (const HistoricalSession& session : history.sessions()) {
    if (session.subagentToolCallCount > 0) ++counts[session.store];
  }
  if (counts.empty()) return;
  std::vector<std::pair<QString, int>> byStore(counts.begin(), counts.end());
  sortByDescending(byStore, &std::pair<QString, int>::second);
  const int dispatching = int(sumOf(byStore, &std::pair<QString, int>::second));
  const int withRecord = countWhere(history.sessions(), &HistoricalSession::subagentToolCallCount);

  figures.push_back({.byStore = std::move(byStore),
                     .reading = DispatchReading{dispatching},
                     .label = "Dispatch",
                     .text = groupThousands(dispatching) + " of your sessions sent out helper agents."});
  footnotes << fmt("{} OF YOUR {} SESSIONS{} · COUNTED FROM THEIR TRANSCRIPTS", groupThousands(dispatching),
                   groupThousands(withRecord),
                   withRecord == std::ssize(history.sessions()) ? "" : " WITH A HELPER RECORD");
}

bool lastWeekHasWord(const ImportedHistory& history, Date day) {
  const EligibleWeekWordFigures eligible{.traffic = history.countsOwnedLinesOnly(),
                                         .vectoring = countsTypedOnceOnly(history)};
  const Date lastMonday = day.weekStart().plusDays(-7);
  return computeWeekWord(MetricDayWindow::of(history).recentTotals(lastMonday), eligible, lastMonday)
      .figure.has_value();
}

bool hasPromptsOnSomeDay(const HistoricalSession& session) {
  return std::ranges::any_of(session.days, [](const SessionDay& day) { return day.prompts > 0; });
}

}  // namespace

std::optional<HistoryFigurePanel> buildHistoryFigurePanel(const ImportedHistory& history, Date day) {
  std::vector<HistoryFigure> figures;
  QStringList footnotes;
  addHolding(history, figures, footnotes);
  addDispatch(history, figures, footnotes);
  if (figures.empty() && !lastWeekHasWord(history, day)) return std::nullopt;
  return HistoryFigurePanel{std::move(figures), footnotes.join(" · ")};
}

bool hasTypedOnceSessions(const ImportedHistory& history) {
  return std::ranges::all_of(history.loads(), [&](const HistoryExtraction& load) {
    return load.promptBasis != kTypedOncePromptBasis ||
           std::ranges::any_of(history.sessionsOf(load), hasPromptsOnSomeDay);
  });
}

bool countsTypedOnceOnly(const ImportedHistory& history) {
  bool hasCounts = false;
  for (const HistoryExtraction& load : history.loads()) {
    if (!firstWhere(history.sessionsOf(load), &HistoricalSession::promptCount)) continue;
    if (load.promptBasis != kTypedOncePromptBasis) return false;
    hasCounts = true;
  }
  return hasCounts;
}

}  // namespace tavi
