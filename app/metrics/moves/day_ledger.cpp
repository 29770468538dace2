#include "app/metrics/moves/day_ledger.h"

#include "app/metrics/history_index.h"
#include "app/metrics/live_projects.h"
#include "app/metrics/moves/late_evenings.h"
#include "base/optionals.h"
#include "base/work_hours.h"

namespace tavi {
namespace {

using Ledger = std::map<Date, DayLedgerEntry>;

void addDayBucket(DayLedgerEntry& row, const DemandBucket& bucket) {
  row.prompts = bucket.promptCount;
  row.sessionMinutes = bucket.sessionMinutes;
  row.longestUnbrokenBlockMinutes = bucket.longestUnbrokenBlockMinutes;
  row.compactions = bucket.compactionEventCount;
  row.retryStorms = bucket.retryStormCount;
  row.retryStormsMeasured = bucket.failureModeCollectionLive;
}

// The sources that give a day a row.
Ledger openRows(const DayLedgerSources& sources) {
  Ledger ledger;
  for (const DemandBucket& bucket : sources.buckets) {
    if (!bucket.hourStartUtc) addDayBucket(ledger[bucket.date.date()], bucket);
  }
  for (const DemandEvent& event : sources.events) ++ledger[event.at.localDate()].eventCounts[event.kind];
  for (const ActivityDayCount& count : sources.activity) {
    ledger[count.date].switches = count.switches;
    ledger[count.date].interruptions = count.interruptions;
  }
  return ledger;
}

void addEveningPrompts(Ledger& ledger, std::span<const DemandBucket> buckets) {
  for (const DemandBucket& bucket : buckets) {
    const auto row = ledger.find(bucket.date.date());
    if (!bucket.hourStartUtc || row == ledger.end()) continue;
    addIfPresent(row->second.eveningPrompts, isEvening(*bucket.hourStartUtc) ? bucket.promptCount : 0);
  }
}

void addLiveProjects(DayLedgerEntry& row, const std::vector<HourlyProjectBucket>& ofDay) {
  row.projectSwitches = liveProjectSwitches(ofDay, row.day);
  for (const HourlyProjectBucket& bucket : ofDay) {
    row.longestProjectBlockMinutes = std::max(row.longestProjectBlockMinutes, bucket.longestUnbrokenBlockMinutes);
  }
}

void addImported(DayLedgerEntry& row, const ImportedHistory& history) {
  row.lateSessions = lateSessionsOnDay(history, row.day);
  const StoreIds stores = storesCountingOn(history, &HistoryExtraction::compactionHoursCounted, row.day);
  if (stores.empty()) return;
  row.sessions = 0;
  row.compactions = 0;
  for (const SessionOnDay& on : HistoryIndex::of(history).entriesOn(row.day)) {
    if (!stores.contains(on.session->store)) continue;
    ++*row.sessions;
    addIfPresent(row.compactions, on.entry->compactions());
  }
}

}  // namespace

std::vector<DayLedgerEntry> dayLedger(const ImportedHistory& history, const DayLedgerSources& sources, Date first,
                                      Date last) {
  Ledger ledger = openRows(sources);
  addEveningPrompts(ledger, sources.buckets);
  std::map<Date, std::vector<HourlyProjectBucket>> liveProjects;
  for (const HourlyProjectBucket& bucket : sources.projects) {
    if (bucket.provenance.isLive()) liveProjects[bucket.start.localDate()].push_back(bucket);
  }

  std::vector<DayLedgerEntry> rows;
  for (auto& [day, row] : ledger) {
    if (day < first || day > last) continue;
    row.day = day;
    row.hasGitData = !sources.events.empty();
    if (liveProjects.contains(day)) addLiveProjects(row, liveProjects[day]);
    addImported(row, history);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace tavi
