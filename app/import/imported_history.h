#pragma once

#include <functional>
#include <memory>
#include <ranges>
#include <set>

#include "app/model/history_extraction.h"
#include "base/derived_values.h"

namespace tavi {

struct HistoryWindow {
  DateTime start;
  DateTime end;
};

// Everything that the import's documents hold. It never changes, so any thread may read it, and what is derived from
// it can be remembered by its address: a reload makes a new one.
class ImportedHistory {
 public:
  // Nothing imported.
  ImportedHistory() = default;
  explicit ImportedHistory(std::vector<HistoryExtraction> loads, std::optional<CrossStoreProjects> crossStore = {});

  static std::shared_ptr<const ImportedHistory> fromLoads(std::vector<HistoryExtraction> loads,
                                                          std::optional<CrossStoreProjects> crossStore = {});

  // One for each store that was looked at, whatever its status. Their sessions are moved into `sessions()`, so each
  // one's `sessions` list is empty: `sessionsOf` gives them.
  const std::vector<HistoryExtraction>& loads() const { return loads_; }
  // Of all stores, earliest first.
  const std::vector<HistoricalSession>& sessions() const { return sessions_; }
  // Those of one of `loads()`, earliest first.
  auto sessionsOf(const HistoryExtraction& load) const {
    return std::views::transform(sessionsByLoad_[&load - loads_.data()],
                                 [this](std::uint32_t at) -> const HistoricalSession& { return sessions_[at]; });
  }
  const std::vector<HistoricalEditDay>& editDays() const { return editDays_; }
  const std::optional<CrossStoreProjects>& crossStore() const { return crossStore_; }

  // Loaded when any store is; else unreadable when any is; else not imported.
  HistoricalImportStatus status() const;
  bool isLoaded() const { return status() == HistoricalImportStatus::loaded; }

  // In load order.
  std::vector<const HistoryExtraction*> loadedExtractions() const;
  std::vector<const HistoryExtraction*> unreadableExtractions() const;
  std::vector<const HistoryExtraction*> outdatedExtractions() const;  // Those that a new import would improve.
  StoreIds loadedStoreIds() const;
  QString loadedStoreNames() const;  // "Claude Code, Cursor and Codex"

  const std::set<Date>& activeDays() const { return activeDays_; }
  int activeDayCount() const { return int(activeDays_.size()); }
  // Large enough for the readings that need a history.
  bool isSubstantial() const;
  std::int64_t totalPrompts() const { return totalPrompts_; }
  // The sessions that ran past 7 pm (HistoricalSession::reachedEvening).
  int eveningSessionCount() const;
  std::int64_t unplaceableEntries() const;
  std::int64_t unreadableFiles() const;
  std::int64_t unreadableFolders() const;

  // Of the loaded stores' values (optionals), the first that no later one beats by `wins(later, kept)`.
  template <class Pick, class Wins>
  auto bestAcrossStores(Pick pick, Wins wins) const {
    std::remove_cvref_t<std::invoke_result_t<Pick&, const HistoryExtraction&>> best;
    for (const HistoryExtraction* extraction : loadedExtractions()) {
      const auto value = std::invoke(pick, *extraction);
      if (value && (!best || wins(*value, *best))) best = value;
    }
    return best;
  }

  std::optional<DateTime> oldestWindowEdge() const;
  std::optional<DateTime> newestWindowEdge() const;
  // The newest window edge, else the end of the last session.
  std::optional<DateTime> newestPoint() const;
  // So many spans of 24 hours before the newest point; nothing unless `days` is positive.
  std::optional<DateTime> daysBeforeNewest(int days) const;
  // The last 30 days of the history, or all of a shorter one. Nothing without sessions.
  std::optional<HistoryWindow> window() const;
  QString windowRangeLabel() const;  // "3 Mar – 9 Jun", or empty.
  // The label of the first store whose window opens at that instant.
  std::optional<QString> storeWithOldestEdge(DateTime edge) const;
  std::optional<DateTime> earliestCompleteGeneratedAt(const StoreIds& leftOut = {}) const;

  // False when some store's minutes may count a line for more than one session.
  bool countsOwnedLinesOnly() const;
  bool claudeCodeLacksInterruptions() const;

  // Every store's projects, in load order.
  std::vector<HistoricalProject> projects() const;
  // Null unless the run that wrote the cross-store document also wrote every store document with projects.
  const CrossStoreProjects* crossStoreProjectsIfConsistent() const;

  // The one `Derived(*this)` of this history, made on first use and gone with it. Any thread may ask for one; most are
  // for the main thread only once made.
  template <class Derived>
  Derived& memo() const {
    return memos_.of<Derived>(*this);
  }

 private:
  std::vector<HistoryExtraction> loads_;
  std::vector<HistoricalSession> sessions_;
  std::vector<std::vector<std::uint32_t>> sessionsByLoad_;  // Places in `sessions_`.
  std::vector<HistoricalEditDay> editDays_;
  std::optional<CrossStoreProjects> crossStore_;
  std::set<Date> activeDays_;
  std::int64_t totalPrompts_ = 0;
  DerivedValues memos_;
};

// Names the extractions behind a history: two loads with one key and status hold the same.
QString partialSynthesisKey(const ImportedHistory& history);

}  // namespace tavi
