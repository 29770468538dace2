#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "app/model/check_in.h"
#include "base/date_time.h"

// The Timewarp read: check-ins as a line of mood points through time, with a running score in which older ones fade.
namespace tavi {

// A plan, move or conversation laid into the line.
struct TimewarpMarker {
  DateTime at;
  QString label;
  bool isMove = false;
};

struct TimewarpPoint {
  DateTime at;
  double x = 0;  // Mood-map column. A marker lies between the check-ins around it.
  double y = 0;  // Mood-map row, 0 at the top.
  double kScore = 0;
  double smoothedKScore = 0;
  bool isMarker = false;
  QString label;
  std::optional<QString> note;
  bool isMove = false;
  bool hasHour = true;  // False for a check-in recorded later for a past day: its time is that day's start.
};

enum class TimewarpConfidence { limited, medium, high };
inline constexpr auto kTimewarpConfidences = enumTable<TimewarpConfidence>({{TimewarpConfidence::limited, "limited"},
                                                                            {TimewarpConfidence::medium, "medium"},
                                                                            {TimewarpConfidence::high, "high"}});

struct TimewarpSummary {
  QString dominantLabel;
  double averageKScore = 0;
  int checkInCount = 0;
  int markerCount = 0;
  TimewarpConfidence confidence = TimewarpConfidence::limited;
};

struct TimewarpRead {
  DateTime start;
  DateTime end;
  std::vector<TimewarpPoint> points;  // In time order; at one instant, check-ins come before markers.
  TimewarpSummary summary;
};

struct TimewarpReader {
  using LabelFor = std::function<QString(double kScore, int x, int y)>;

  double halfLifeHours = 72;

  // Reads the `days` - 1 times 24 hours up to `now`, from the first check-in at the earliest. Inputs in any order.
  TimewarpRead read(std::span<const CheckIn> checkIns, const LabelFor& labelFor, int days, DateTime now,
                    std::span<const TimewarpMarker> markers = {}) const;
  // Its points alone.
  std::vector<TimewarpPoint> points(std::span<const CheckIn> checkIns, const LabelFor& labelFor, int days, DateTime now,
                                    std::span<const TimewarpMarker> markers = {}) const;

 private:
  std::vector<TimewarpPoint> pointsBetween(std::span<const CheckIn> checkIns, const LabelFor& labelFor, DateTime start,
                                           DateTime now, std::span<const TimewarpMarker> markers) const;
};

// Labels a point with its mood band.
TimewarpReader::LabelFor bandLabelsOr(QString fallback);

// The label of the most check-ins among the points, the first seen of those tied; nothing without a check-in.
std::optional<QString> dominantLabel(std::span<const TimewarpPoint> points);

}  // namespace tavi
