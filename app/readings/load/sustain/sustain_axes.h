#pragma once

#include <QString>

#include <array>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "app/model/check_in.h"
#include "app/model/dashboard_range.h"
#include "app/model/demand_reading.h"
#include "app/model/sustain_axis.h"

// The five sustain axes of a period, each 0..1, over the same axes of a comparison window.
namespace tavi {

struct SustainAxisReading {
  SustainAxis axis = SustainAxis::workClarity;
  std::optional<double> current;  // Nothing while the axis is not live.
  std::optional<double> baseline;
};

// The four periods before this one, or failing that the first third of this one.
enum class SustainBaselineSource { previousPeriod, periodStart, none };

// One slice of a long period, named for the month of its midpoint.
struct SustainSegment {
  QString label;
  std::map<SustainAxis, double> values;
};

struct SustainAxesSnapshot {
  std::array<SustainAxisReading, kSustainAxes.size()> readings;  // In the axes' order.
  SustainBaselineSource baselineSource = SustainBaselineSource::none;
  std::vector<SustainSegment> segments;
  int periodDays = 0;

  const SustainAxisReading& operator[](SustainAxis axis) const { return readings[static_cast<std::size_t>(axis)]; }
  bool hasBaseline() const;
  bool hasSegments() const { return segments.size() > 1; }
  int liveAxisCount() const;
};

struct SustainPeriod {
  int days = 7;
  std::optional<DateTime> start;  // By default `days` times 24 hours before now.
  int slices = 1;
};

// Recovery is never computed here: it comes from the user's phone.
SustainAxesSnapshot computeSustainAxes(std::span<const CheckIn> checkIns, std::span<const DemandBucket> buckets,
                                       DateTime now, const SustainPeriod& period);

// The snapshot that the dashboard shows. The week's is completed with the axes `pulled` from other devices.
SustainAxesSnapshot sustainAxesFor(DashboardRange range, std::span<const CheckIn> checkIns,
                                   std::span<const DemandBucket> buckets, std::span<const SustainAxisPayload> pulled,
                                   DateTime now);

// High when the tools are not straining. Reads only buckets in which failure modes were collected.
std::optional<double> cognitiveBalanceReading(std::span<const DemandBucket> buckets);

QString sustainRangeLabel(const SustainAxesSnapshot& snapshot);  // today, this week, last 30 days

}  // namespace tavi
