#pragma once

#include "app/model/day_records.h"
#include "app/readings/patterns/history/busy_day_fit.h"

// Which imported days to ask the user about, so that the busy-day model has answers to fit against.
// `recent` is always the points of the last thirty days, from `fitBusyDayModelFromHistory`.
namespace tavi {

// The question that the year panels offer next.
enum class CalibrationAsk { anotherDay, appraisal, nothingLeft };

// The open day least like the anchor days in busyness, or the busiest without any; nothing when all are close to one.
std::optional<ImportBeat> buildCalibrationAsk(std::span<const BusyDayPoint> recent, const std::set<Date>& anchorDays,
                                              const std::set<Date>& excludedDays);

// At most three of the beats, preferring recent days that lie far apart in busyness.
std::vector<ImportBeat> pickAskedBeats(std::vector<ImportBeat> beats, std::span<const BusyDayPoint> recent);

// The two busiest unanswered days of the stretch.
std::vector<ImportBeat> lastMonthAskDays(std::span<const BusyDayPoint> recent,
                                         const std::optional<HeavyStretch>& stretch, const std::set<Date>& answered);

// The first five beats that no answer covers, by id or by day.
std::vector<ImportBeat> unansweredWalkBeats(std::span<const ImportBeat> beats,
                                            std::span<const ImportWalkAnswer> answers);

// What the payoff of the import walk shows.
struct LastMonthShape {
  BusyDayFit fit;  // Over the whole history.
  std::vector<BusyDayPoint> days;
  std::set<Date> answeredDays;
  std::optional<HeavyStretch> heaviestStretch;
  std::optional<RangeExpectation> expectation;  // For that stretch.
  std::vector<ImportBeat> importBeats;
  std::vector<ImportBeat> askDays;

  int dayCount() const { return int(days.size()); }
  bool isWorthOffering() const { return !fit.bands.empty() || dayCount() >= 3; }
};

// `fit` is that of the check-ins' samples over the whole history.
LastMonthShape buildLastMonthShape(const ImportedHistory& history, BusyDayFit fit, std::set<Date> answered,
                                   DateTime now);

}  // namespace tavi
