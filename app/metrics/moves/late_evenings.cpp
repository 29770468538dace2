#include "app/metrics/moves/late_evenings.h"

#include "app/metrics/history_index.h"
#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr int kLateHour = 20;
constexpr int kMorningHour = 6;
constexpr int kEvidenceDays = 30;
constexpr int kFewestLateEvenings = 5;
constexpr int kFewestLatePickups = 2;

std::optional<int> lastWorkingHour(const SessionDay& day) {
  std::optional<int> last;
  for (const auto& [hour, calls] : day.toolCallHours) {
    if (calls > 0) last = hour;
  }
  return last;
}

bool isResumedAfter(const HistoricalSession& session, Date day) {
  return std::ranges::any_of(session.days, [&](const SessionDay& next) {
    return next.day - day == 1 && lastWorkingHour(next) >= kMorningHour;
  });
}

}  // namespace

std::optional<int> lateSessionsOnDay(const ImportedHistory& history, Date day) {
  const StoreIds stores = storesCountingOn(history, &HistoryExtraction::failureHoursCounted, day);
  if (!isWorkday(day) || stores.empty()) return std::nullopt;
  return countWhere(HistoryIndex::of(history).entriesOn(day), [&](const SessionOnDay& on) {
    return stores.contains(on.session->store) && lastWorkingHour(*on.entry) >= kLateHour;
  });
}

EveningEvidence eveningEvidence(const ImportedHistory& history) {
  StoreIds stores;
  std::set<DateTime> edges;
  for (const HistoryExtraction& load : history.loads()) {
    if (!load.failureHoursCounted || !load.windowOldest || !load.windowNewest) continue;
    stores.insert(load.store);
    edges.insert({*load.windowOldest, *load.windowNewest});
  }
  if (stores.empty()) return {};
  const DateTime latest = *edges.rbegin();

  EveningEvidence evidence{.windowDays = int(inElapsedDays(latest - *edges.begin()))};
  const Date first = latest.localDate().plusDays(-kEvidenceDays);
  const Date last = (latest - 1us).localDate();
  for (const auto& [day, session, entry] : HistoryIndex::of(history).entriesBetween(first, last)) {
    const auto hour = lastWorkingHour(*entry);
    if (!hour || !isWorkday(day) || !stores.contains(session->store)) continue;
    const bool isLate = *hour >= kLateHour;
    ++(isLate ? evidence.lateEvenings : evidence.otherEvenings);
    (isLate ? evidence.lateEveningsResumed : evidence.otherEveningsResumed) += isResumedAfter(*session, day);
  }
  return evidence;
}

std::optional<QString> afterEightPickupSentence(const EveningEvidence& evidence) {
  const auto [late, lateResumed, other, otherResumed, windowDays] = evidence;
  const bool hasEnough =
      windowDays >= kEvidenceDays && late >= kFewestLateEvenings && other > 0 && lateResumed >= kFewestLatePickups;
  if (!hasEnough || std::int64_t{lateResumed} * other < std::int64_t{2} * otherResumed * late) return std::nullopt;
  return fmt(
      "{} times in the last {} days, a session was still going after 8pm on a weekday. You picked {} of those back up "
      "the next morning. Of the {} that stopped earlier, you picked {} back up.",
      groupThousands(late), kEvidenceDays, lateResumed, other,
      otherResumed == 0 ? "none" : QString::number(otherResumed));
}

}  // namespace tavi
