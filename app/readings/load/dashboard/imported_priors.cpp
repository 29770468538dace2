#include "app/readings/load/dashboard/imported_priors.h"

#include <bitset>
#include <unordered_map>
#include <unordered_set>

#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr std::size_t kFewestDays = 10;

bool hasEnoughSessions(const ImportedHistory& history) {
  constexpr std::size_t kFewestSessions = 20;
  return history.isLoaded() && history.sessions().size() >= kFewestSessions;
}

}  // namespace

QString ProtectionWindowPrior::hint() const {
  return fmt("imported · held work on {} of {} weekdays before you started", heldWeekdays, weekdays);
}

std::optional<ProtectionWindowPrior> buildProtectionWindows(const ImportedHistory& history,
                                                            std::optional<ProtectionTarget> target) {
  constexpr int kFriday = 5;
  const auto window = target ? defaultWindow(*target) : std::nullopt;
  if (!window || !hasEnoughSessions(history)) return std::nullopt;

  std::unordered_map<Date, bool> heldByWeekday;
  for (const HistoricalSession& session : history.sessions()) {
    const Date day = session.at.localDate();
    if (day.weekday() > kFriday) continue;
    bool& held = heldByWeekday[day];
    held = held || (sessionStart(session) < day.at(window->endHour) && session.at > day.at(window->startHour));
  }
  if (heldByWeekday.size() < kFewestDays) return std::nullopt;
  return ProtectionWindowPrior{window->startHour, window->endHour,
                               countWhere(heldByWeekday, [](const auto& day) { return day.second; }),
                               static_cast<int>(heldByWeekday.size())};
}

QString ImportedHistoryShape::hint() const {
  return fmt("imported · work concentrated {}:00–{}:00, on {} of {} days before you started", windowStartHour,
             windowEndHour, daysInWindow, days);
}

std::optional<ImportedHistoryShape> busiestHours(const ImportedHistory& history) {
  constexpr int kEarliestStart = 6;
  constexpr int kLatestStart = 18;
  constexpr int kWindowHours = 3;
  using Hours = std::bitset<24>;

  std::unordered_set<Date> days;
  std::unordered_map<Date, Hours> workedHours;
  for (const HistoricalSession& session : history.sessions()) {
    days.insert(session.at.localDate());
    for (DateTime step = sessionStart(session).toLocal(); step <= session.at; step += 1h) {
      workedHours[step.date()].set(step.hour());
    }
  }

  ImportedHistoryShape best{.days = static_cast<int>(days.size())};
  for (int start = kEarliestStart; start <= kLatestStart; ++start) {
    const Hours window = Hours((1U << kWindowHours) - 1) << start;
    const int touched = countWhere(workedHours, [&](const auto& day) { return (day.second & window).any(); });
    if (touched > best.daysInWindow) best = {start, start + kWindowHours, touched, best.days};
  }
  return best.daysInWindow > 0 ? std::optional(best) : std::nullopt;
}

std::optional<ImportedHistoryShape> summarizeImportedBuckets(const ImportedHistory& history) {
  const auto shape = hasEnoughSessions(history) ? busiestHours(history) : std::nullopt;
  return shape && std::size_t(shape->days) >= kFewestDays ? shape : std::nullopt;
}

}  // namespace tavi
