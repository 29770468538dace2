#pragma once

#include <optional>
#include <span>
#include <vector>

#include "app/metrics/trends/period_buckets.h"
#include "app/model/check_in.h"
#include "app/model/dashboard_range.h"
#include "base/numbers.h"

// How the four metrics read out of the check-ins have moved. Each function takes all the check-ins and selects those of
// the `days` calendar days that end today.
namespace tavi {

enum class TaviMetric { strongDays, cognitiveLoad, recovery, protection };

struct TaviMetricRow {
  TaviMetric value;
  const char* id;
  const char* label;
  bool higherIsBetter;
  const char* turnedBetter;
  const char* turnedWorse;
};

inline constexpr auto kTaviMetrics = enumTable<TaviMetric, TaviMetricRow>({
    {TaviMetric::strongDays, "strongDays", "Strong days", true, "Strong days took hold", "Strong days thinned out"},
    {TaviMetric::cognitiveLoad, "cognitiveLoad", "Cognitive load", false, "Load eased", "Load stepped up"},
    {TaviMetric::recovery, "recovery", "Recovery", true, "Recovery turned around", "Recovery debt began"},
    {TaviMetric::protection, "protection", "Protection", true, "Protection started holding", "Protection gave way"},
});

enum class TrendDirection { improving, worsening, flat };

// 0..1 over exactly these check-ins; nothing when none of them bears on the metric.
std::optional<double> metricValue(TaviMetric metric, std::span<const CheckIn> checkIns);

// Where a metric turned most sharply.
struct Inflection {
  Date date;  // The first period after the turn.
  PeriodBucket bucket;
  QString headline;
  QString detail;
};

// At most one a metric, oldest first.
std::vector<Inflection> findInflections(PeriodBucket bucket, std::span<const CheckIn> checkIns, Date today, int days);

struct MetricTrend {
  TaviMetric metric;
  std::vector<double> values;  // One for each period with enough check-ins, oldest first.
  Share last;                  // The last of them, as its counts.
  TrendDirection direction;
  QString phrase;
};

std::vector<MetricTrend> metricTrends(PeriodBucket bucket, std::span<const CheckIn> checkIns, Date today, int days);

// Both of the above, from one reading of the periods.
struct MetricMovement {
  std::vector<MetricTrend> trends;
  std::vector<Inflection> inflections;
};

MetricMovement metricMovement(PeriodBucket bucket, std::span<const CheckIn> checkIns, Date today, int days);

struct AcceptedMove {
  QString title;
  DateTime at;
};

// A move the user set that has not come back for review yet.
struct MoveYouSet {
  QString title;
  Date setAt;
  Date backOn;                         // The Monday after the week it was set in.
  std::optional<QString> metricLabel;  // "commits a day", with the target below, or neither.
  std::optional<QString> targetText;

  bool operator==(const MoveYouSet&) const = default;
};

struct CheckInCounts {
  int total = 0;
  int retrospective = 0;
};

// The shares are kept as their counts, so that the percentages and the change between them are exact.
struct MetricPeriodComparison {
  TaviMetric metric;
  std::optional<Share> previous;  // Nothing when the window before had too few check-ins.
  Share current;
  TrendDirection direction;
  std::optional<QString> note;  // On protection, when the move was accepted around the window's start.
  CheckInCounts currentCounts;
  CheckInCounts previousCounts;
};

// Each metric against as many days before.
std::vector<MetricPeriodComparison> inflectionsSinceMove(const std::optional<AcceptedMove>& move,
                                                         std::span<const CheckIn> checkIns, Date today, int days);

// +1 when the share rose by at least 0.05, -1 when it fell so far, else 0 (and 0 without a share before).
int changeSign(const MetricPeriodComparison& change);

// Whether no check-in from the range's first day on can be placed in a zone.
bool rangeHasNoZonedCheckIn(std::span<const CheckIn> checkIns, Date today, DashboardRange range);

}  // namespace tavi
