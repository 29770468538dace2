#pragma once

#include <QString>

#include <map>
#include <optional>
#include <span>
#include <vector>

#include "base/date_time.h"
#include "base/json.h"

namespace tavi {

struct CheckIn;

// A peak that halves every 45 minutes and is gone at midnight.
struct DecayedPeak {
  double value = 0;
  DateTime at;

  double today(DateTime now) const;
  void bump(double candidate, DateTime now);
};

// Learns the user's typical day from the last seven days' peaks, so that the gauge reads against their own normal.
class LiveDemandModel {
 public:
  // Starts afresh from what `toJson` gave; whatever is malformed in it is left out.
  void restore(const Json& stored);
  Json toJson() const;

  void update(Duration elapsed, DateTime now, int inFlight, double intensity);

  // The gauge's two values, for the sessions' summed level and for their number.
  double gaugeY(double intensity) const;
  double gaugeX(int inFlight) const;
  bool isCalibrated() const;

  // Starts the reading of today over from a check-in.
  void rollDay(DateTime anchor);

  // Today's heaviest sustained minute: as it was, decayed since the anchor, and decayed over the whole day.
  double todayValue(DateTime now) const;
  double todayDecayed(DateTime now) const { return anchorCarried_.today(now); }
  double todayDecayedAlt(DateTime now) const { return carried_.today(now); }

  // The load tint: 0, 2, 3 or 4 as what is left of today's peak nears the usual one; -1 before any work today.
  int severityToday(DateTime now) const;

  // The mean of the positive values without their two extremes, and at least `floor`.
  static double typicalLevel(std::vector<double> values, double floor);

 private:
  using DailyPeaks = std::map<QString, double>;  // By day key.

  bool isAnchored(DateTime now) const;
  double typicalIntensity() const;

  DailyPeaks dailyPeakIntensity_;
  DailyPeaks dailyPeakInFlight_;
  double smoothedIntensity_ = 0;
  std::optional<DateTime> lastUpdateAt_;
  std::optional<DateTime> anchor_;
  double anchorSmoothed_ = 0;
  DecayedPeak carried_;
  DecayedPeak anchorCarried_;
};

// Today's newest check-in with a mood point, or null.
const CheckIn* anchorCheckInOf(std::span<const CheckIn> earliestFirst, DateTime now);

}  // namespace tavi
