#include "app/metrics/trends/record_coverage.h"

#include "app/metrics/history_index.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

// The labels of the stores that first appear on each day.
using Arrivals = std::map<Date, QStringList>;

QString eraLabel(const Arrivals& arrivals, Arrivals::const_iterator era) {
  const QStringList& stores = era->second;
  if (arrivals.size() == 1) return stores.size() == 1 ? stores.front() + " covers" : "the record covers";
  if (era == arrivals.begin()) return fmt("before {} arrived", listWithAnd(std::next(era)->second));
  return fmt("since {} arrived", listWithAnd(stores));
}

}  // namespace

std::vector<RecordCoverage> recordCoverageLine(const ImportedHistory& history) {
  Arrivals arrivals;
  for (const HistoryExtraction* load : history.loadedExtractions()) {
    const auto sessions = history.sessionsOf(*load);
    if (!sessions.empty()) arrivals[sessions.front().at.localDate()] << load->storeLabel();
  }
  std::vector<RecordCoverage> eras;
  for (auto era = arrivals.cbegin(); era != arrivals.cend(); ++era) {
    const auto next = std::next(era);
    const Date end = next == arrivals.cend() ? history.sessions().back().at.localDate() : next->first.plusDays(-1);
    eras.push_back(
        {era->first, end, HistoryIndex::of(history).sessionsBetween(era->first, end), eraLabel(arrivals, era)});
  }
  return eras;
}

}  // namespace tavi
