#include "app/readings/load/sleep/sleep_panels.h"

#include <algorithm>

#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr int kNightsForRange = 5;

bool hasSleep(const NightBeforeRows& week) { return countWhere(week.rows, &NightBeforeRow::sleepHours) > 0; }

bool hasCounts(const NightBeforeRows& week) {
  return std::ranges::any_of(week.rows, [](const NightBeforeRow& row) { return row.rework || row.compactions; });
}

QString sleepHours(double hours) { return formatMinutes(std::max(roundToInt(hours * 60), 0), MinutesStyle::closedUp); }

}  // namespace

QString weekdayAxisLabel(Date day) { return weekdayName(day).first(2).toUpper(); }

std::optional<SleepRange> shownRange(const SleepNights& nights) {
  return nights.recordedCount() >= kNightsForRange ? nights.range : std::nullopt;
}

std::optional<QString> sleepSubLine(const SleepNights& nights) {
  const int recorded = nights.recordedCount();
  if (recorded == 0) return std::nullopt;
  const auto range = shownRange(nights);
  const QString usual = range ? fmt("usual {}–{}", sleepHours(range->low), sleepHours(range->high))
                              : fmt("a range needs {}", kNightsForRange);
  if (recorded == std::ssize(nights.readings)) return usual;
  return fmt("{} of {} nights · {}", recorded, nights.readings.size(), usual);
}

std::optional<SleepRange> sleepScale(const SleepNights& nights, double padding) {
  std::vector<double> hours;
  for (const SleepNight& night : nights.readings) {
    if (night.hours) hours.push_back(*night.hours);
  }
  if (hours.empty()) return std::nullopt;
  if (const auto range = shownRange(nights)) hours.insert(hours.end(), {range->low, range->high});

  const auto [low, high] = std::ranges::minmax(hours);
  const double reach = std::max(high - low, 1.0) * (0.5 + padding);
  return SleepRange{(low + high) / 2 - reach, (low + high) / 2 + reach};
}

QString countsSubLine(const NightBeforeRows& week, std::optional<int> NightBeforeRow::* count) {
  return fmt("{} of {} days collected", countWhere(week.rows, count), week.rows.size());
}

std::optional<QString> nightBeforeScaleNote(const NightBeforeRows& week) {
  QStringList notes;
  if (hasSleep(week)) notes.append("SLEEP AGAINST ITS OWN RANGE");
  if (hasCounts(week)) notes.append("COUNTS FROM ZERO");
  return nonBlank(notes.join(" · "));
}

std::optional<QString> nightBeforeFootnote(const NightBeforeRows& week) {
  if (!hasSleep(week) || !hasCounts(week)) return std::nullopt;
  return "These counts can't say which moved which, or whether something else moved both.";
}

}  // namespace tavi
