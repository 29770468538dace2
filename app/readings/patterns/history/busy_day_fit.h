#pragma once

#include <set>

#include "app/model/check_in.h"
#include "app/readings/patterns/history/busy_days.h"

// Whether busier days went worse or better for this user, from the imported days that they have rated.
namespace tavi {

struct BusyDaySample {
  Date day;
  int rating = 3;
  std::optional<StressPerception> stressPerception;
};

// One for each retrospective check-in.
std::vector<BusyDaySample> busyDaySamples(std::span<const CheckIn> checkIns);
std::set<Date> answeredDays(std::span<const CheckIn> checkIns);

enum class FitRefusal { tooFewAnchors, noDemandSpread, noRatingVariation, noRelationship };

// The rating to expect of a day, within 1..5.
struct BusyDayBand {
  Date date;
  double low = 1;
  double high = 5;

  double center() const { return (low + high) / 2; }
  double halfWidth() const { return (high - low) / 2; }
};

// Either a refusal, or a band for every point and a sentence.
struct BusyDayFit {
  std::optional<FitRefusal> refusal;
  int anchorCount = 0;  // The answers considered.
  std::vector<BusyDayBand> bands;
  std::optional<QString> sentence;
};

BusyDayFit fitBusyDayOutcomes(std::span<const BusyDaySample> samples, std::span<const BusyDayPoint> points);

// Why there is no model.
QString refusalCaption(const BusyDayFit& fit);
// "modelled from your 5 answers", or that caption.
QString modelledFromAnswers(const BusyDayFit& fit);
// "3 Mar – 9 Mar 2025 · last 7 days of the record", the days counted on the calendar; across a new year the start
// carries its year and the end none.
QString busyDaysSpanCaption(Date from, Date to);

struct RangeExpectation {
  double rangeCenter = 0;
  double rangeHalfWidth = 0;
  double overallCenter = 0;
};

// Nothing when no band falls inside the run.
std::optional<RangeExpectation> expectedRatingOverRange(const BusyDayFit& fit, DayRun run);

}  // namespace tavi
