#include "app/state/week_state.h"

#include "app/metrics/metric_day_window.h"
#include "app/state/history_state.h"

namespace tavi {

WeekState::Revision WeekState::revisionOfSources() const { return revision() + history_.revision(); }

const std::vector<WeekWordRecord>& WeekState::words() const {
  if (!words_) words_ = orLogged(repository().read(kinds::kWeekWords), "Week words");
  return *words_;
}

const HoldingMeasure* WeekState::lastWeekFigures() const {
  return figures_.get(revisionOfSources(), today(),
                      [&] { return MetricDayWindow::of(history_.importedHistory()).holdingFor(today()); });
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
    const ImportedHistory& history = history_.importedHistory();
    if (!history.isLoaded()) return nullptr;
    return MetricDayWindow::of(history).weekLaneRecordFor(today().weekStart());
  });
}

Result<> WeekState::saveWeekWord(const WeekWordRecord& record) {
  TAVI_TRY(repository().write(kinds::kWeekWords, record));
  words_.reset();
  notifyListeners();
  return {};
}

}  // namespace tavi
