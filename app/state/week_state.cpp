#include "app/state/week_state.h"

#include "app/metrics/metric_day_window.h"
#include "app/state/check_in_state.h"
#include "app/state/history_state.h"
#include "app/state/plan_state.h"
#include "app/state/workload_state.h"
#include "base/lists.h"

namespace tavi {

WeekState::Revision WeekState::revisionOfSources() const {
  return revision() + from_.history.revision() + from_.checkIns.revision() + from_.plans.revision() +
         from_.workload.inputsRevision();
}

const std::vector<WeekWordRecord>& WeekState::words() const {
  if (!words_) words_ = orLogged(repository().read(kinds::kWeekWords), "Week words");
  return *words_;
}

const HoldingMeasure* WeekState::lastWeekFigures() const {
  return figures_.get(revisionOfSources(), today(),
                      [&] { return MetricDayWindow::of(from_.history.importedHistory()).holdingFor(today()); });
}

const std::optional<WeekWordRecord>& WeekState::keptWeekWord() const {
  return kept_.get(revision(), today(), [&] { return latestWeekWordFor(words(), today().weekStart().plusDays(-7)); });
}

const std::array<InFlightMeasure, 8>& WeekState::keptWeeks() const {
  return keptWeeks_.get(revision(), today(), [&] {
    const Date lastMonday = today().weekStart().plusDays(-7);
    const auto kept = recentWeekWords(words(), lastMonday);
    std::array<InFlightMeasure, 8> weeks;
    for (std::size_t i = 0; i < weeks.size(); ++i) {
      weeks[i].week = lastMonday.plusDays(-7 * int(weeks.size() - 1 - i));
      if (kept[i] && kept[i]->figure) weeks[i].reading = readWeekFigures(*kept[i]->figure, kept[i]->drawnFrom);
    }
    return weeks;
  });
}

const WeekLaneRecord* WeekState::currentWeekLaneRecord() const {
  return lanes_.get(revisionOfSources(), today(), [&]() -> const WeekLaneRecord* {
    const ImportedHistory& history = from_.history.importedHistory();
    if (!history.isLoaded()) return nullptr;
    return MetricDayWindow::of(history).weekLaneRecordFor(today().weekStart());
  });
}

const std::optional<MondayReview>& WeekState::mondayReview() const {
  return review_.get(revisionOfSources(), today(), [&]() -> std::optional<MondayReview> {
    const Date monday = today().weekStart().plusDays(-7);
    const ImportedHistory& history = from_.history.importedHistory();
    const WeekLaneRecord* lanes = history.isLoaded() ? MetricDayWindow::of(history).weekLaneRecordFor(monday) : nullptr;
    const std::vector<PlanRecord> plans = from_.plans.plans();
    // Each plan that came into force lasts until the next one did.
    std::vector<PlanSummary> summaries;
    for (const PlanRecord& plan : plans) {
      if (!plan.wasInForce()) continue;
      if (!summaries.empty()) summaries.back().end = plan.effectiveDate;
      summaries.push_back({.id = plan.id, .title = plan.planText, .start = plan.effectiveDate});
    }
    return assembleWeeklyReview({.day = monday,
                                 .bothRecords = from_.workload.lastWeekBothRecords(),
                                 .lanes = lanes,
                                 .planReview = planRowsForWeek(from_.checkIns.earliestFirst(), summaries, monday),
                                 .readStatus = weeklyRecordReadState(from_.history.weeklyRead())});
  });
}

Result<> WeekState::saveWeekWord(const WeekWordRecord& record) {
  TAVI_TRY(repository().write(kinds::kWeekWords, record));
  words_.reset();
  notifyListeners();
  return {};
}

}  // namespace tavi
