#include "app/readings/patterns/rhythm/chronotype_reading.h"

#include <array>
#include <numeric>

#include "base/lists.h"
#include "base/work_hours.h"

namespace tavi {
namespace {

using enum ChronotypeBird;
using HourWeights = std::array<double, 24>;

constexpr int kLeastDays = 14;
constexpr std::size_t kLeastDaysForSpread = 4;
constexpr double kSplitStartHour = 7;
constexpr double kSplitEndHour = 22;
constexpr double kEveningHour = 19;

struct DaySpan {
  std::optional<DateTime> firstPrompt;
  std::optional<DateTime> lastActivity;
};

std::span<const HistoricalSession> sessionsFrom(const ImportedHistory& history, std::optional<DateTime> from) {
  const auto& sessions = history.sessions();
  return {from ? std::ranges::lower_bound(sessions, *from, {}, &HistoricalSession::at) : sessions.begin(),
          sessions.end()};
}

std::map<Date, DaySpan> daySpans(const ImportedHistory& history, std::optional<DateTime> from,
                                 std::optional<DateTime> to = {}) {
  std::map<Date, DaySpan> days;
  for (const HistoricalSession& session : sessionsFrom(history, from)) {
    days[session.at.localDate()].lastActivity = session.at;
    if (!session.startedAt || session.startedAt < from || (to && session.startedAt > to)) continue;
    std::optional<DateTime>& first = days[session.startedAt->localDate()].firstPrompt;
    if (!first || session.startedAt < first) first = session.startedAt;
  }
  return days;
}

ChronotypeBird bandOf(DateTime firstPrompt) {
  const double hour = fractionalHour(firstPrompt);
  return hour < kEarlyStartHour ? lark : hour <= kLateStartHour ? hummingbird : owl;
}

int daysInBand(const ChronotypeReading& reading, ChronotypeBird band) {
  return band == lark ? reading.earlyDays : band == hummingbird ? reading.midDays : reading.lateDays;
}

// Steps by the time left in the clock's hour, which also carries the walk through an hour that the clock repeats.
void spreadOverHours(const HistoricalSession& session, HourWeights& weights) {
  const double weight = session.promptCount.value_or(1);
  if (weight <= 0) return;
  const DateTime start = session.startedAt.value_or(session.at).toLocal();
  const std::int64_t total = inMinutes(session.at - start);
  bool isSpread = false;
  for (DateTime cursor = start; total > 0 && cursor < session.at;) {
    const Duration clock = cursor.timeOfDay();
    const Duration segment = std::min<Duration>(1h - clock % 1h, session.at - cursor);
    weights[inHours(clock)] += weight * double(inMinutes(segment)) / double(total);
    isSpread |= inMinutes(segment) > 0;
    cursor += segment;
  }
  if (!isSpread) weights[start.hour()] += weight;
}

void readActivity(std::span<const HistoricalSession> sessions, ChronotypeReading& reading) {
  HourWeights weights{};
  double prompts = 0;
  double afterHours = 0;
  for (const HistoricalSession& session : sessions) {
    spreadOverHours(session, weights);
    if (!session.promptCount || !session.afterHoursPrompts) continue;
    prompts += *session.promptCount;
    afterHours += *session.afterHoursPrompts;
  }
  if (prompts != 0) reading.afterHoursShare = afterHours / prompts;

  const double total = sumOf(weights);
  if (total <= 0) return;
  const auto share = [&](int from, int to) {
    return std::accumulate(weights.begin() + from, weights.begin() + to, 0.0) / total;
  };
  double moment = 0;
  for (int hour = 0; hour < 24; ++hour) moment += (hour + 0.5) * weights[hour];
  reading.centroidHour = moment / total;
  reading.morningShare = share(0, 10);
  reading.afternoonShare = share(13, 17);
  reading.eveningShare = share(kEveningStartHour, 24);
}

void readStarts(const std::map<Date, DaySpan>& days, ChronotypeReading& reading) {
  std::vector<double> starts;
  for (const auto& [date, day] : days) {
    if (!day.firstPrompt) continue;
    starts.push_back(fractionalHour(*day.firstPrompt));
    const ChronotypeBird band = bandOf(*day.firstPrompt);
    ++(band == lark ? reading.earlyDays : band == hummingbird ? reading.midDays : reading.lateDays);
    reading.latestBird = band;
    if (!day.lastActivity) continue;
    ++reading.daysWithSpan;
    reading.splitDays += starts.back() < kSplitStartHour && fractionalHour(*day.lastActivity) > kSplitEndHour;
  }
  std::ranges::sort(starts);
  const std::size_t count = starts.size();
  reading.daysRead = int(days.size());
  reading.daysWithFirstPrompt = int(count);
  reading.medianFirstPrompt = meanMedian(starts).value_or(0);
  if (count >= kLeastDaysForSpread) reading.firstPromptIqrMinutes = (starts[count * 3 / 4] - starts[count / 4]) * 60;
}

std::optional<ChronotypeBird> birdByRule(const ChronotypeReading& reading) {
  const double start = reading.medianFirstPrompt;
  const double centroid = reading.centroidHour;
  if (reading.morningShare > 0.25 && reading.eveningShare > 0.25 && reading.afternoonShare < 0.15) return nightjar;
  if (start < kEarlyStartHour) {
    if (reading.firstPromptIqrMinutes < 90 && reading.afterHoursShare < 0.1) return lark;
  } else if (start > kLateStartHour) {
    if (reading.afterHoursShare > 0.3 && centroid > 16) return owl;
  } else if (centroid >= 12 && centroid <= 15 && reading.eveningShare <= 0.25) {
    return hummingbird;
  }
  return std::nullopt;
}

ChronotypeBird birdByDayCounts(const ChronotypeReading& reading, std::span<const ChronotypeReading> others) {
  std::vector<ChronotypeBird> candidates{lark, hummingbird, owl};
  const auto keepTopOf = [&](const ChronotypeReading& counts) {
    const auto days = [&](ChronotypeBird band) { return daysInBand(counts, band); };
    const int most = days(*maxBy(candidates, days));
    std::erase_if(candidates, [&](ChronotypeBird band) { return days(band) < most; });
  };
  keepTopOf(reading);
  std::ranges::for_each(others, keepTopOf);
  return containsValue(candidates, reading.latestBird) ? *reading.latestBird : candidates.front();
}

}  // namespace

double fractionalHour(DateTime at) {
  const int minute = at.toLocal().minuteOfDay();
  return minute / 60 + minute % 60 / 60.0;
}

std::optional<ChronotypeReading> readChronotype(const ImportedHistory& history, int days) {
  const std::optional<DateTime> cutoff = history.daysBeforeNewest(days);
  ChronotypeReading reading;
  readStarts(daySpans(history, cutoff), reading);
  if (reading.daysWithFirstPrompt == 0) return std::nullopt;
  readActivity(sessionsFrom(history, cutoff), reading);
  return reading;
}

std::optional<ChronotypeDeclaration> ChronotypeDeclaration::fromReading(const ChronotypeReading& reading,
                                                                        std::span<const ChronotypeReading> others,
                                                                        DateTime windowStart, DateTime windowEnd) {
  if (reading.daysWithFirstPrompt < kLeastDays) return std::nullopt;
  const std::optional<ChronotypeBird> ruled = birdByRule(reading);
  return ChronotypeDeclaration{
      .bird = ruled ? *ruled : birdByDayCounts(reading, others),
      .viaFallback = !ruled,
      .split = ruled != nightjar && reading.daysWithSpan > 0 && 2 * reading.splitDays >= reading.daysWithSpan,
      .reading = reading,
      .windowStart = windowStart,
      .windowEnd = windowEnd};
}

std::optional<ChronotypeDeclaration> buildRevealBird(const ImportedHistory& history) {
  const auto month = readChronotype(history);
  const auto window = history.window();
  if (!month || !window) return std::nullopt;
  std::vector<ChronotypeReading> shorter;
  for (const int days : {14, 7}) {
    if (const auto reading = readChronotype(history, days)) shorter.push_back(*reading);
  }
  return ChronotypeDeclaration::fromReading(*month, shorter, window->start, window->end);
}

std::map<Date, DateTime> firstStartsByDay(const ImportedHistory& history, DateTime from, DateTime to) {
  std::map<Date, DateTime> starts;
  for (const auto& [date, day] : daySpans(history, from, to)) {
    if (day.firstPrompt) starts[date] = *day.firstPrompt;
  }
  return starts;
}

int daysMatchingBird(ChronotypeBird bird, const ImportedHistory& history, DateTime from, DateTime to) {
  return countWhere(daySpans(history, from, to), [&](const auto& entry) {
    const auto& [first, last] = entry.second;
    if (bird != nightjar) return first && bandOf(*first) == bird;
    return first && last && fractionalHour(*first) < kLateStartHour && fractionalHour(*last) > kEveningHour;
  });
}

}  // namespace tavi
