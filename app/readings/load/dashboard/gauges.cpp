#include "app/readings/load/dashboard/gauges.h"

#include <algorithm>

#include "app/readings/load/attention/day_states.h"
#include "base/lists.h"
#include "base/running_mean.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

using CheckIns = std::span<const CheckIn>;

constexpr int kCheckInsNeeded = 3;

GaugeReading learningGauge(const QString& title, const QString& caption, std::size_t counted,
                           const QString& noun = "check-in") {
  const int missing = kCheckInsNeeded - static_cast<int>(counted);
  return {.title = title,
          .value = "—",
          .caption = caption,
          .learning = true,
          .needsLine = fmt("Needs {}", formatCount(missing, "more " + noun))};
}

// Each run of check-ins that fall on one day.
std::vector<CheckIns> splitByDay(CheckIns oldestFirst) {
  std::vector<CheckIns> days;
  while (!oldestFirst.empty()) {
    const DateTime nextMidnight = oldestFirst.front().day().plusDays(1).midnight();
    const auto end = std::ranges::lower_bound(oldestFirst.subspan(1), nextMidnight, {}, &CheckIn::at);
    days.emplace_back(oldestFirst.begin(), end);
    oldestFirst = {end, oldestFirst.end()};
  }
  return days;
}

std::vector<double> thinnedForSparkline(std::span<const double> points) {
  constexpr std::size_t kMostPoints = 30;
  const std::size_t run = (points.size() + kMostPoints - 1) / kMostPoints;
  std::vector<double> means;
  for (std::size_t i = 0; i < points.size(); i += run) {
    means.push_back(*meanOf(points.subspan(i, std::min(run, points.size() - i))));
  }
  return means;
}

std::vector<double> gaugeSeries(Date today, CheckIns inRange, DashboardRange range, double (*dayValue)(CheckIns)) {
  if (daysOf(range) < 2) return {};
  std::vector<double> points(daysOf(range));
  for (const CheckIns day : splitByDay(inRange)) {
    const int place = day.front().day() - firstDayOf(range, today);
    if (place >= 0 && place < daysOf(range)) points[place] = clampTo(dayValue(day), 0, 1);
  }
  return thinnedForSparkline(points);
}

struct Verdict {
  QString value;
  TaviStateTint tint;
  QString caption;
};

GaugeReading readGauge(const QString& title, const Verdict& verdict, std::vector<double> series) {
  return {.title = title,
          .value = verdict.value,
          .caption = verdict.caption,
          .tint = verdict.tint,
          .series = std::move(series)};
}

// Protection.

int answeredCount(CheckIns checkIns) { return countWhere(checkIns, &CheckIn::protectedTarget); }

int heldCount(CheckIns checkIns) {
  return countWhere(checkIns, [](const CheckIn& checkIn) { return checkIn.protectedTarget == true; });
}

double heldShare(CheckIns checkIns) {
  const int answered = answeredCount(checkIns);
  return answered > 0 ? static_cast<double>(heldCount(checkIns)) / answered : 0;
}

// The bands are shares in percent, compared as whole numbers: held × 100 against the band × answered.
Verdict protectionVerdict(CheckIns inRange, bool isPlural) {
  constexpr int kClearPercent = 70;
  constexpr int kStrainedPercent = 40;
  const std::int64_t held = heldCount(inRange);
  const std::int64_t answered = answeredCount(inRange);
  const auto atLeast = [&](int percent) { return answered > 0 && held * 100 >= percent * answered; };
  return {
      percentText(held, answered),
      atLeast(kClearPercent)      ? TaviStateTint::clear
      : atLeast(kStrainedPercent) ? TaviStateTint::strained
                                  : TaviStateTint::fragmented,
      fmt("Held {} of {} blocks {} touched", groupThousands(held), groupThousands(answered), isPlural ? "they" : "it")};
}

// Recovery.

// Back from the latest day; days without a check-in neither count nor end the streak.
int hardDayStreak(const std::map<Date, TaviDayState>& days) {
  int streak = 0;
  for (auto day = days.rbegin(); day != days.rend(); ++day) {
    if (day->second == TaviDayState::empty) continue;
    if (day->second != TaviDayState::strained && day->second != TaviDayState::fragmented) break;
    ++streak;
  }
  return streak;
}

Verdict recoveryVerdict(Date today, CheckIns inRange) {
  constexpr int kDebtStreak = 3;
  constexpr double kDebtThreatShare = 0.5;
  constexpr double kRestoredThreatShare = 0.3;

  RunningMean threats;
  for (const CheckIn& checkIn : inRange) {
    if (checkIn.stressPerception) threats.add(checkIn.stressPerception == StressPerception::threat);
  }
  const double threatShare = threats.value().value_or(0);
  const auto days = classifyDayStates(inRange, inRange.front().day(), today);
  const int streak = hardDayStreak(days);
  const int restoredDays = countWhere(days, [](const auto& day) { return day.second == TaviDayState::restored; });

  if (streak >= kDebtStreak) return {"In debt", TaviStateTint::strained, fmt("No real break in {} days", streak)};
  if (threatShare >= kDebtThreatShare) return {"In debt", TaviStateTint::strained, "Pressure reading as threat lately"};
  if (restoredDays > 0 && streak == 0 && threatShare < kRestoredThreatShare) {
    return {"Restored", TaviStateTint::restored, fmt("Rest held on {} this window", formatCount(restoredDays, "day"))};
  }
  return {"OK", TaviStateTint::steady, "Recovery keeping pace with load"};
}

double ratingShare(CheckIns day) {
  return static_cast<double>(sumOf(day, &CheckIn::rating)) / static_cast<double>(5 * day.size());
}

// Cognitive load.

double meanLoad(CheckIns checkIns) { return meanOf(checkIns, &CheckIn::loadSignals).value_or(0); }

Verdict loadVerdict(CheckIns inRange) {
  constexpr double kPeakingLoad = 1.8;
  constexpr double kHeavyLoad = 1.0;
  constexpr double kBuildingLoad = 0.4;

  const double overall = meanLoad(inRange);
  const std::size_t half = inRange.size() / 2;
  const bool easing = meanLoad(inRange.first(half)) > meanLoad(inRange.subspan(half));
  const QString caption = easing                    ? "Fewer load signals in recent blocks"
                          : overall < kBuildingLoad ? "Load signals staying rare"
                                                    : "Load signals holding in recent blocks";
  if (overall >= kPeakingLoad) return {"Peaking", TaviStateTint::fragmented, caption};
  if (overall < kBuildingLoad) return {"Light", TaviStateTint::steady, caption};
  if (easing) return {"Easing", TaviStateTint::steady, caption};
  return {overall >= kHeavyLoad ? "Heavy" : "Building", TaviStateTint::strained, caption};
}

// Best window.

bool isStrong(const CheckIn& checkIn) { return checkIn.rating >= 4; }
int hourOf(const CheckIn& checkIn) { return checkIn.at.toLocal().hour(); }

// The window spans the middle half of the strong blocks' hours, and is held on the days whose check-ins have an hour.
Verdict bestWindowVerdict(CheckIns inRange, std::vector<int> strongHours) {
  constexpr double kClearShare = 0.6;
  std::ranges::sort(strongHours);
  const auto count = static_cast<double>(strongHours.size());
  const int from = strongHours[floorToInt(count * 0.25)];
  const int until = strongHours[ceilToInt((count - 1) * 0.75)] + 1;

  const std::vector<CheckIn> timed = filtered(inRange, &CheckIn::hasHour);
  const auto days = splitByDay(timed);
  const int held = countWhere(days, [&](CheckIns day) {
    return std::ranges::any_of(day, [&](const CheckIn& checkIn) {
      return isStrong(checkIn) && hourOf(checkIn) >= from && hourOf(checkIn) < until;
    });
  });
  return {fmt("{}:00 – {}:00", from, until % 24),
          held / static_cast<double>(days.size()) >= kClearShare ? TaviStateTint::clear : TaviStateTint::strained,
          fmt("Held {} of last {}", held, formatCount(std::ssize(days), "day"))};
}

}  // namespace

Json GaugeReading::toPayload(const QString& windowLabel) const {
  return JsonObject{{"label", title},
                    {"heroValue", value},
                    {"deltaLine", learning ? needsLine.value_or(caption) : caption},
                    {"tintHex", kStateTints[tint].hex},
                    {"caption", windowLabel}};
}

std::vector<CheckIn> checkInsInRange(CheckIns checkIns, DashboardRange range, Date today) {
  const DateTime start = firstDayOf(range, today).midnight();
  auto inRange = filtered(checkIns, [start](const CheckIn& checkIn) { return checkIn.at >= start; });
  if (!std::ranges::is_sorted(inRange, {}, &CheckIn::at)) sortBy(inRange, &CheckIn::at);
  return inRange;
}

GaugeReading protectionGauge(Date today, std::optional<ProtectionTarget> target, CheckIns inRange, DashboardRange range,
                             const std::optional<QString>& importHint) {
  const QString title = "Protection";
  if (!target) {
    GaugeReading gauge = learningGauge(title, "You haven’t named what to protect yet", 0);
    gauge.needsLine = "Your first check-in asks";
    return gauge;
  }
  const QString subject = kProtectionTargets.label(*target).toLower();
  const bool isPlural = kProtectionTargets[*target].isPlural;
  GaugeReading gauge;
  if (const int answered = answeredCount(inRange); answered < kCheckInsNeeded) {
    gauge = learningGauge(title, fmt("Learning how your {} {}", subject, isPlural ? "hold" : "holds"), answered);
    gauge.importHint = importHint;
  } else {
    gauge = readGauge(title, protectionVerdict(inRange, isPlural), gaugeSeries(today, inRange, range, heldShare));
  }
  gauge.subject = subject;
  return gauge;
}

GaugeReading recoveryGauge(Date today, CheckIns inRange, DashboardRange range) {
  const QString title = "Recovery signal";
  if (inRange.size() < kCheckInsNeeded) return learningGauge(title, "Learning your recovery pattern", inRange.size());
  return readGauge(title, recoveryVerdict(today, inRange), gaugeSeries(today, inRange, range, ratingShare));
}

GaugeReading cognitiveLoadGauge(Date today, CheckIns inRange, DashboardRange range) {
  const QString title = "Cognitive load";
  if (inRange.size() < kCheckInsNeeded) return learningGauge(title, "Learning your load signature", inRange.size());
  const auto dayLoad = [](CheckIns day) { return meanLoad(day) / 2; };
  return readGauge(title, loadVerdict(inRange), gaugeSeries(today, inRange, range, dayLoad));
}

GaugeReading bestWindowGauge(Date today, CheckIns inRange, DashboardRange range,
                             const std::optional<QString>& importHint) {
  const QString title = "Best window";
  std::vector<int> strongHours;
  for (const CheckIn& checkIn : inRange) {
    if (isStrong(checkIn) && checkIn.hasHour()) strongHours.push_back(hourOf(checkIn));
  }
  if (strongHours.size() < kCheckInsNeeded) {
    GaugeReading gauge = learningGauge(title, "Learning your strong hours", strongHours.size(), "strong block");
    gauge.importHint = importHint;
    return gauge;
  }
  const auto hadStrongBlock = [](CheckIns day) { return std::ranges::any_of(day, isStrong) ? 1.0 : 0.0; };
  return readGauge(title, bestWindowVerdict(inRange, std::move(strongHours)),
                   gaugeSeries(today, inRange, range, hadStrongBlock));
}

}  // namespace tavi
