#include "app/readings/load/attention/zones.h"

#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

QString placeWord(DashboardRange range) {
  return range == DashboardRange::today ? "today" : fmt("in {}", kDashboardRanges[range].phrase);
}

}  // namespace

std::optional<TaviZone> zoneOf(const CheckIn& checkIn) {
  const auto point = checkIn.moodPoint();
  if (!point) return std::nullopt;
  if (point->arousal() <= 0) return TaviZone::flat;
  if (point->valence() <= 0) return TaviZone::strained;
  return checkIn.absorption == Absorption::absorbed ? TaviZone::flow : TaviZone::engaged;
}

ZoneReading classifyTaviZone(std::span<const CheckIn> checkIns) {
  ZoneReading reading;
  for (const CheckIn& checkIn : checkIns) {
    if (const auto zone = zoneOf(checkIn)) {
      ++reading.counts[static_cast<std::size_t>(*zone)];
      ++reading.placed;
    }
  }
  return reading;
}

std::span<const CheckIn> blocksInRange(std::span<const CheckIn> checkIns, DashboardRange range, Date today) {
  const Date first = firstDayOf(range, today);
  const auto from = std::ranges::partition_point(
      checkIns, [first](const CheckIn& checkIn) { return checkIn.at.localDate() < first; });
  return {from, checkIns.end()};
}

QString zonePanelSubtitle(DashboardRange range) {
  return fmt("{} · you name the flow, we surface the pattern", kDashboardRanges[range].windowWord);
}

QString zoneSentence(const ZoneReading& reading, DashboardRange range) {
  const QString place = placeWord(range);
  if (const int named = reading[TaviZone::flow]) {
    return fmt("You named {} flow {}. The rest is the pattern we saw, not a verdict.", formatCount(named, "block"),
               place);
  }
  if (const int unnamed = reading[TaviZone::engaged]) {
    return fmt("{} looked like flow {} — you can name flow on a check-in when it felt that way.",
               formatCount(unnamed, "block"), place);
  }
  return fmt("How your attention sat {}. Name the flow when a block had it.", place);
}

QString zoneEmptySentence(DashboardRange range) {
  return fmt(
      "No placed check-ins yet {}. Drop a mood point on a check-in and your attention pattern appears here — nothing "
      "is inferred without it.",
      placeWord(range));
}

QString zoneChipLabel(const ZoneReading& reading, TaviZone zone) {
  return fmt("{} · {}", kZones.label(zone), groupThousands(reading[zone]));
}

QString zoneTooltip(const ZoneReading& reading, TaviZone zone) {
  return fmt("{} · {} — {}", zoneChipLabel(reading, zone), percentText(reading[zone], reading.placed),
             kZones[zone].description);
}

}  // namespace tavi
