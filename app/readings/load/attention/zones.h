#pragma once

#include <QString>

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "app/model/check_in.h"
#include "app/model/dashboard_range.h"

// Where a check-in's attention sat, read from its mood point and absorption answer. Nothing is inferred without a
// point.
namespace tavi {

enum class TaviZone { flow, engaged, strained, flat };
struct ZoneRow {
  TaviZone value;
  const char* id;
  const char* label;
  const char* description;
  TaviStateTint tint;
};
inline constexpr auto kZones = enumTable<TaviZone, ZoneRow>({
    {TaviZone::flow, "flow", "Flow", "named flow — absorbed, challenge met", TaviStateTint::clear},
    {TaviZone::engaged, "engaged", "Engaged", "looked like flow, not yet named", TaviStateTint::restored},
    {TaviZone::strained, "strained", "Strained", "activated under pressure", TaviStateTint::strained},
    {TaviZone::flat, "flat", "Flat", "low energy — coasting or depleted", TaviStateTint::steady},
});

// The order of the zone bar and its chips.
inline constexpr std::array kZoneBarOrder{TaviZone::flow, TaviZone::engaged, TaviZone::flat, TaviZone::strained};

struct ZoneReading {
  std::array<int, kZones.size()> counts{};
  int placed = 0;

  int operator[](TaviZone zone) const { return counts[static_cast<std::size_t>(zone)]; }
  bool operator==(const ZoneReading&) const = default;
};

std::optional<TaviZone> zoneOf(const CheckIn& checkIn);
ZoneReading classifyTaviZone(std::span<const CheckIn> checkIns);

// Of check-ins earliest first, those from the range's first day on, later ones included.
std::span<const CheckIn> blocksInRange(std::span<const CheckIn> checkIns, DashboardRange range, Date today);

// The zone panel's texts.
inline constexpr const char* kZonePanelTitle = "Flow zones";
QString zonePanelSubtitle(DashboardRange range);
QString zoneSentence(const ZoneReading& reading, DashboardRange range);
QString zoneEmptySentence(DashboardRange range);
QString zoneChipLabel(const ZoneReading& reading, TaviZone zone);
QString zoneTooltip(const ZoneReading& reading, TaviZone zone);

}  // namespace tavi
