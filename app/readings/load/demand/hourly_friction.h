#pragma once

#include <QString>

#include <array>
#include <optional>
#include <span>

#include "app/model/demand_reading.h"
#include "base/enum_table.h"

// A window of hourly tool telemetry folded into one day: in which clock hours the friction sat.
namespace tavi {

struct HourlyFrictionReading {
  DateTime at;
  bool live = false;  // Failure modes were being collected.
  int retryStorms = 0;
  std::optional<double> contextPeak;  // A fraction of the context window.
};

struct HourlyFrictionHour {
  int watched = 0;
  int counted = 0;  // The live ones among those.
  int retryStorms = 0;
  int measured = 0;  // The counted ones that had a context peak.
  int over80 = 0;
};

struct HourlyFriction {
  std::array<HourlyFrictionHour, 24> hours{};  // By the local clock.
  int days = 0;

  int countedHours() const;
  int total() const;  // Retry storms.
  // Enough to draw the panel, and enough to put its findings into words.
  bool isDrawable() const;
  bool isReadable() const;
};

HourlyFriction buildHourlyFriction(std::span<const HourlyFrictionReading> readings);

struct DayFrictionSummary {
  HourlyFriction friction;
  int hourless = 0;  // Buckets that carried no hour and are not drawn.
  QString granularity = "none";
};

DayFrictionSummary frictionFromReading(const DemandReading& reading);

enum class FrictionRowKind { watched, contextPast80, retryStorms };
inline constexpr auto kFrictionRows = enumTable<FrictionRowKind>({
    {FrictionRowKind::watched, "watched", "HOURS WATCHED"},
    {FrictionRowKind::contextPast80, "contextPast80", "CONTEXT PAST 80%"},
    {FrictionRowKind::retryStorms, "retryStorms", "RETRY STORMS"},
});

enum class FrictionCell { unobserved, notCounted, none, measured };
struct FrictionCellReading {
  FrictionCell state = FrictionCell::unobserved;
  double value = 0;  // 0..1

  bool operator==(const FrictionCellReading&) const = default;
};
std::array<FrictionCellReading, 24> frictionRow(const HourlyFriction& friction, FrictionRowKind row);

// The hour in which the running count reaches half its total; nothing when the total is 0.
std::optional<int> middleHourOf(const HourlyFriction& friction, int HourlyFrictionHour::* count);

// The panel's texts.
inline constexpr const char* kFrictionPanelLabel = "THE DAY · WHERE THE FRICTION SAT";
inline constexpr const char* kFrictionPanelLead = "Where in the day the friction sat.";
QString frictionCoverageLine(const HourlyFriction& friction);
std::optional<QString> retryStormLine(const HourlyFriction& friction);
std::optional<QString> contextPastLine(const HourlyFriction& friction);
std::optional<QString> hourlessLine(int hourless);

}  // namespace tavi
