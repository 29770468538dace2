#include "app/import/history_readings.h"

#include "app/import/active_time.h"
#include "base/lists.h"

namespace tavi {
namespace {

constexpr int kRecentRunDays = 30;
constexpr int kLongSessionMinutes = 120;
constexpr int kShortSessionMinutes = 60;

// What each schema from the second on added.
constexpr int kFirstSchemaWithGain = 2;
constexpr std::array kSchemaGains{"day-by-day placement",
                                  "tool-call counts",
                                  "models and tokens",
                                  "elapsed time across overlapping sessions",
                                  "your longest unbroken stretch",
                                  "how much of the machine's time you were beside",
                                  "the hour of the day each failed call landed in",
                                  "failed calls told apart from the endpoint failing"};
static_assert(kFirstSchemaWithGain + kSchemaGains.size() - 1 == kHistorySchema);

bool isMeasured(const HistoricalProject& project) {
  return project.elapsed && project.projectLabel && !project.projectLabel->isEmpty();
}

bool outranks(const SessionFacts& a, const SessionFacts& b) {
  return std::tie(b.longestRunMinutes, b.startedOn, a.projectLabel) <
         std::tie(a.longestRunMinutes, a.startedOn, b.projectLabel);
}

void addTo(int& total, int minutes) { total = saturateToInt(std::int64_t(total) + minutes); }

void addIfKnown(std::optional<std::int64_t>& total, std::optional<int> value) {
  if (value) total = total.value_or(0) + *value;
}

}  // namespace

std::optional<OrderedMap<QString, ProjectIndexEntry>> projectIndex(const ImportedHistory& history, Date first,
                                                                   Date last) {
  const CrossStoreProjects* crossStore = history.crossStoreProjectsIfConsistent();
  OrderedMap<QString, ProjectIndexEntry> index;
  for (const HistoricalProject& project : crossStore ? crossStore->projects : history.projects()) {
    if (!isMeasured(project)) continue;
    ProjectIndexEntry& entry = index[*project.projectLabel];
    ++entry.entryCount;
    for (const ElapsedDay& day : project.elapsed->days) {
      if (day.day < first || day.day > last) continue;
      addTo(entry.handsOnMinutes, day.handsOnMinutes);
      addTo(entry.supervisingMinutes, day.agentSupervisingMinutes);
    }
  }
  if (index.empty()) return std::nullopt;
  return index;
}

std::vector<ElapsedDay> crossStoreDaySplit(const ImportedHistory& history) {
  const CrossStoreProjects* crossStore = history.crossStoreProjectsIfConsistent();
  if (!crossStore) return {};
  std::vector<ElapsedDay> days;
  for (const HistoricalProject& project : crossStore->projects) {
    if (project.elapsed) std::ranges::copy(project.elapsed->days, std::back_inserter(days));
  }
  return days;
}

std::optional<std::vector<HistoricalProject>> sessionFactsProjects(const ImportedHistory& history) {
  if (const CrossStoreProjects* crossStore = history.crossStoreProjectsIfConsistent()) return crossStore->projects;
  if (countWhere(history.loads(), &HistoryExtraction::hasElapsedProjects) > 1) return std::nullopt;
  return history.projects();
}

std::optional<SessionFacts> buildSessionFacts(const ImportedHistory& history) {
  if (!history.isLoaded() || history.sessions().empty()) return std::nullopt;
  const auto projects = sessionFactsProjects(history);
  if (!projects) return std::nullopt;

  const Date cutOff = history.newestPoint()->localDate().plusDays(-kRecentRunDays);
  std::optional<SessionFacts> best;
  for (const HistoricalProject& project : *projects) {
    if (!isMeasured(project)) continue;
    const ProjectElapsed& elapsed = *project.elapsed;
    const bool isRecentRun = elapsed.longestActiveRunMinutes > 0 && elapsed.longestActiveRunStartedOn >= cutOff;
    if (!isRecentRun) continue;
    const SessionFacts facts{*elapsed.longestActiveRunMinutes, *elapsed.longestActiveRunStartedOn,
                             *project.projectLabel,
                             minutesBasisLabel(elapsed.handsOnMinutes, elapsed.agentSupervisingMinutes).minutes};
    if (!best || outranks(facts, *best)) best = facts;
  }
  return best;
}

LeverageTokenAbsence leverageTokenAbsence(const QString& store, const ImportedHistory& history) {
  constexpr std::array kStoresWithTokens{HistoryStore::claudeCode, HistoryStore::codex, HistoryStore::cursor};
  if (!containsValue(kStoresWithTokens, historyStoreFromId(store))) return LeverageTokenAbsence::notRecordedByTool;
  const bool importedWithout = firstWhere(history.loads(), [&](const HistoryExtraction& load) {
    return load.isLoaded() && load.store == store &&
           !firstWhere(history.sessionsOf(load), &HistoricalSession::hasTokenCounts);
  });
  return importedWithout ? LeverageTokenAbsence::importedBeforeCollected : LeverageTokenAbsence::notReadByThisApp;
}

std::optional<QString> reimportGainPhrase(int schema) {
  if (schema >= kHistorySchema) return std::nullopt;
  QStringList gains;
  for (int version = std::max(schema + 1, kFirstSchemaWithGain); version <= kHistorySchema; ++version) {
    gains.append(kSchemaGains[version - kFirstSchemaWithGain]);
  }
  if (gains.size() > 1) gains.last().prepend("and ");
  return gains.join(", ");
}

CompactionSplit compactionSample(const ImportedHistory& history) {
  CompactionSplit split;
  std::optional<HistoryWindow> window;
  for (const HistoryExtraction& load : history.loads()) {
    if (!load.compactionHoursCounted || !load.windowOldest || !load.windowNewest) continue;
    const HistoryWindow sofar = window.value_or(HistoryWindow{*load.windowOldest, *load.windowNewest});
    window = {std::min(sofar.start, *load.windowOldest), std::max(sofar.end, *load.windowNewest)};
    for (const HistoricalSession& session : history.sessionsOf(load)) {
      if (!session.activeMinutes) continue;
      const bool compacted = sumOf(session.days, &SessionDay::compactions) > 0;
      if (*session.activeMinutes >= kLongSessionMinutes) {
        ++split.longSessions;
        split.longCompacted += compacted;
      } else if (*session.activeMinutes < kShortSessionMinutes) {
        ++split.shortSessions;
        split.shortCompacted += compacted;
      }
    }
  }
  if (window) split.windowDays = int(inElapsedDays(window->end - window->start));
  return split;
}

OrderedMap<QString, StoreRangeTotals> storeRangeTotals(const ImportedHistory& history, Date first, Date last) {
  StoreIds withComparableMinutes;
  for (const HistoryExtraction& load : history.loads()) {
    if (load.handsOnBoundary == kHumanTurnBoundary && load.countsOwnedLines()) withComparableMinutes.insert(load.store);
  }

  const auto& sessions = history.sessions();
  const DateTime end = last.plusDays(1).midnight();
  OrderedMap<QString, StoreRangeTotals> stores;
  for (auto session = std::ranges::lower_bound(sessions, first.midnight(), {}, &HistoricalSession::at);
       session != sessions.end() && session->at < end; ++session) {
    const QString store = session->store.isEmpty() ? "unknown" : session->store;
    StoreRangeTotals& totals = stores[store];
    totals.promptCount += session->promptCount.value_or(0);
    totals.toolCallCount += session->toolCallCount.value_or(0);
    totals.toolCallsUndated += session->toolCallsUndated.value_or(0);
    addIfKnown(totals.subagentToolCallCount, session->subagentToolCallCount);
    addIfKnown(totals.subagentTranscriptsOwned, session->subagentTranscriptsOwned);
    if (withComparableMinutes.contains(store) && session->handsOnMinutes && session->agentSupervisingMinutes) {
      addIfKnown(totals.handsOnMinutes, session->handsOnMinutes);
      addIfKnown(totals.agentSupervisingMinutes, session->agentSupervisingMinutes);
    }
  }
  return stores;
}

std::optional<HistoryDialInputs> historyDialInputs(const ImportedHistory& history, DateTime now) {
  const auto oldest = history.oldestWindowEdge();
  if (!oldest) return std::nullopt;
  return HistoryDialInputs{*oldest, now, history.activeDays()};
}

}  // namespace tavi
