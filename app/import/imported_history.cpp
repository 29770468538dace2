#include "app/import/imported_history.h"

#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr std::size_t kSubstantialSessions = 20;
constexpr int kSubstantialDays = 7;
constexpr int kWindowDays = 30;

std::vector<const HistoryExtraction*> withStatus(const std::vector<HistoryExtraction>& loads,
                                                 HistoricalImportStatus status) {
  std::vector<const HistoryExtraction*> found;
  for (const HistoryExtraction& load : loads) {
    if (load.status == status) found.push_back(&load);
  }
  return found;
}

// Sorts pointers, so that each entry is copied once and never moved.
template <class Entry, class When>
std::vector<Entry> gathered(const std::vector<HistoryExtraction>& loads, std::vector<Entry> HistoryExtraction::* list,
                            When when) {
  std::vector<const Entry*> order;
  for (const HistoryExtraction& load : loads) {
    for (const Entry& entry : load.*list) order.push_back(&entry);
  }
  sortBy(order, when);
  std::vector<Entry> entries;
  entries.reserve(order.size());
  for (const Entry* entry : order) entries.push_back(*entry);
  return entries;
}

bool agreesWith(const HistoryExtraction& load, const CrossStoreProjects& crossStore) {
  if (!load.hasElapsedProjects()) return true;
  if (!crossStore.stores.contains(load.store) || load.extractionId != crossStore.extractionId) return false;
  return std::ranges::all_of(load.projects, [&](const HistoricalProject& project) {
    return !project.elapsed || firstWhere(crossStore.projects, [&](const HistoricalProject& merged) {
      return merged.elapsed && merged.projectLabel == project.projectLabel;
    });
  });
}

}  // namespace

ImportedHistory::ImportedHistory(std::vector<HistoryExtraction> loads, std::optional<CrossStoreProjects> crossStore)
    : loads_(std::move(loads)),
      editDays_(gathered(loads_, &HistoryExtraction::editDays, &HistoricalEditDay::date)),
      crossStore_(std::move(crossStore)) {
  // Moved, not copied: a session's days and their hour counts are most of a history's memory.
  std::vector<std::pair<HistoricalSession*, std::size_t>> order;
  sessionsByLoad_.resize(loads_.size());
  for (std::size_t load = 0; load < loads_.size(); ++load) {
    sessionsByLoad_[load].reserve(loads_[load].sessions.size());
    for (HistoricalSession& session : loads_[load].sessions) order.emplace_back(&session, load);
  }
  sortBy(order, [](const auto& entry) { return entry.first->at; });
  sessions_.reserve(order.size());
  for (const auto& [session, load] : order) {
    sessionsByLoad_[load].push_back(std::uint32_t(sessions_.size()));
    sessions_.push_back(std::move(*session));
  }
  for (HistoryExtraction& load : loads_) load.sessions = std::vector<HistoricalSession>();  // And their room.
  for (HistoricalSession& session : sessions_) {
    session.eveningReached = session.reachedEvening();
    totalPrompts_ += session.promptCount.value_or(0);
    for (const SessionDay& entry : session.dayEntries()) activeDays_.insert(entry.day);
  }
}

std::shared_ptr<const ImportedHistory> ImportedHistory::fromLoads(std::vector<HistoryExtraction> loads,
                                                                  std::optional<CrossStoreProjects> crossStore) {
  return std::make_shared<const ImportedHistory>(std::move(loads), std::move(crossStore));
}

HistoricalImportStatus ImportedHistory::status() const {
  if (firstWhere(loads_, &HistoryExtraction::isLoaded)) return HistoricalImportStatus::loaded;
  return unreadableExtractions().empty() ? HistoricalImportStatus::notImported : HistoricalImportStatus::unreadable;
}

std::vector<const HistoryExtraction*> ImportedHistory::loadedExtractions() const {
  return withStatus(loads_, HistoricalImportStatus::loaded);
}

std::vector<const HistoryExtraction*> ImportedHistory::unreadableExtractions() const {
  return withStatus(loads_, HistoricalImportStatus::unreadable);
}

std::vector<const HistoryExtraction*> ImportedHistory::outdatedExtractions() const {
  return filtered(loadedExtractions(),
                  [](const HistoryExtraction* load) { return load->schema && *load->schema < kHistorySchema; });
}

StoreIds ImportedHistory::loadedStoreIds() const {
  const auto ids = mapped(loadedExtractions(), &HistoryExtraction::store);
  return {ids.begin(), ids.end()};
}

QString ImportedHistory::loadedStoreNames() const {
  auto labels = mapped(loadedExtractions(), &HistoryExtraction::storeLabel);
  std::erase(labels, QString());
  return labels.empty() ? "imported history" : listWithAnd(labels);
}

bool ImportedHistory::isSubstantial() const {
  return isLoaded() && sessions_.size() >= kSubstantialSessions && activeDayCount() >= kSubstantialDays;
}

int ImportedHistory::eveningSessionCount() const { return countWhere(sessions_, &HistoricalSession::reachedEvening); }

std::int64_t ImportedHistory::unplaceableEntries() const {
  return sumOf(loads_, &HistoryExtraction::unplaceableEntries);
}

std::int64_t ImportedHistory::unreadableFiles() const { return sumOf(loads_, &HistoryExtraction::unreadableFiles); }

std::int64_t ImportedHistory::unreadableFolders() const { return sumOf(loads_, &HistoryExtraction::unreadableFolders); }

std::optional<DateTime> ImportedHistory::oldestWindowEdge() const {
  return bestAcrossStores(&HistoryExtraction::windowOldest, std::less());
}

std::optional<DateTime> ImportedHistory::newestWindowEdge() const {
  return bestAcrossStores(&HistoryExtraction::windowNewest, std::greater());
}

std::optional<DateTime> ImportedHistory::newestPoint() const {
  const auto edge = newestWindowEdge();
  return edge || sessions_.empty() ? edge : sessions_.back().at;
}

std::optional<DateTime> ImportedHistory::daysBeforeNewest(int days) const {
  const auto newest = newestPoint();
  if (days <= 0 || !newest) return std::nullopt;
  return *newest - elapsedDays(days);
}

std::optional<HistoryWindow> ImportedHistory::window() const {
  if (sessions_.empty()) return std::nullopt;
  const DateTime oldest = oldestWindowEdge().value_or(sessions_.front().at);
  return HistoryWindow{.start = std::max(oldest, *daysBeforeNewest(kWindowDays)), .end = *newestPoint()};
}

QString ImportedHistory::windowRangeLabel() const {
  const auto oldest = oldestWindowEdge();
  const auto newest = newestWindowEdge();
  if (!oldest || !newest) return {};
  // Without its years, a window from one December to the next would read as a few days.
  if (oldest->localDate().year() != newest->localDate().year()) return formatDayRange(*oldest, *newest);
  return fmt("{} – {}", formatDayMonth(*oldest), formatDayMonth(*newest));
}

std::optional<QString> ImportedHistory::storeWithOldestEdge(DateTime edge) const {
  const HistoryExtraction* load =
      firstWhere(loads_, [&](const HistoryExtraction& each) { return each.isLoaded() && each.windowOldest == edge; });
  if (!load || load->storeLabel().isEmpty()) return std::nullopt;
  return load->storeLabel();
}

std::optional<DateTime> ImportedHistory::earliestCompleteGeneratedAt(const StoreIds& leftOut) const {
  const auto whenComplete = [&](const HistoryExtraction& load) {
    return load.partial || leftOut.contains(load.store) ? std::nullopt : load.generatedAt;
  };
  return bestAcrossStores(whenComplete, std::less());
}

bool ImportedHistory::countsOwnedLinesOnly() const {
  const auto hasMinutes = [](const HistoricalSession& session) {
    return session.activeMinutes || session.handsOnMinutes;
  };
  return std::ranges::none_of(loadedExtractions(), [&](const HistoryExtraction* load) {
    return !load->countsOwnedLines() && firstWhere(sessionsOf(*load), hasMinutes);
  });
}

bool ImportedHistory::claudeCodeLacksInterruptions() const {
  return std::ranges::any_of(loadedExtractions(), [this](const HistoryExtraction* load) {
    return load->store == storeIdOf(HistoryStore::claudeCode) && !sessionsOf(*load).empty() &&
           !load->interruptedRunsCounted;
  });
}

std::vector<HistoricalProject> ImportedHistory::projects() const {
  std::vector<HistoricalProject> all;
  for (const HistoryExtraction& load : loads_) all.insert(all.end(), load.projects.begin(), load.projects.end());
  return all;
}

const CrossStoreProjects* ImportedHistory::crossStoreProjectsIfConsistent() const {
  if (!crossStore_) return nullptr;
  const auto agrees = [&](const HistoryExtraction& load) { return agreesWith(load, *crossStore_); };
  return std::ranges::all_of(loads_, agrees) ? &*crossStore_ : nullptr;
}

QString partialSynthesisKey(const ImportedHistory& history) {
  QStringList parts;
  for (const HistoryExtraction& load : history.loads()) {
    parts.append(fmt("{}:{}{}", load.store, load.extractionId, load.partial ? ":partial" : ""));
  }
  return parts.join('|');
}

}  // namespace tavi
