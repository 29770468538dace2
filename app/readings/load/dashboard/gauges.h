#pragma once

#include <QString>

#include <optional>
#include <span>
#include <vector>

#include "app/model/check_in.h"
#include "app/model/dashboard_range.h"

// The dashboard's four tiles. Each needs three check-ins of its kind, and until then says how many more.
namespace tavi {

struct GaugeReading {
  QString title;
  QString value;
  std::optional<QString> subject;  // What the protection tile is about.
  QString caption;
  TaviStateTint tint = TaviStateTint::neutral;
  bool learning = false;
  std::optional<QString> needsLine;
  std::optional<QString> importHint;  // What the imported history suggests meanwhile.
  std::vector<double> series;         // At most 30 points in 0..1, oldest first; none for a single day.

  // The tile as the menu bar's panel takes it; `windowLabel` names the days that it covers.
  Json toPayload(const QString& windowLabel) const;
  bool operator==(const GaugeReading&) const = default;
};

// The check-ins from the range's first day on, oldest first: what the gauges take as `inRange`.
std::vector<CheckIn> checkInsInRange(std::span<const CheckIn> checkIns, DashboardRange range, Date today);

// How well the thing that the user protects held.
GaugeReading protectionGauge(Date today, std::optional<ProtectionTarget> target, std::span<const CheckIn> inRange,
                             DashboardRange range, const std::optional<QString>& importHint = {});

// Whether recovery keeps pace with load.
GaugeReading recoveryGauge(Date today, std::span<const CheckIn> inRange, DashboardRange range);

// How many load signals the check-ins carry, and whether they are easing.
GaugeReading cognitiveLoadGauge(Date today, std::span<const CheckIn> inRange, DashboardRange range);

// The hours in which strong blocks cluster.
GaugeReading bestWindowGauge(Date today, std::span<const CheckIn> inRange, DashboardRange range,
                             const std::optional<QString>& importHint = {});

}  // namespace tavi
