#include "app/screens/dashboard/signals/zone_map_panel.h"

#include "app/design/design.h"

namespace tavi {
namespace {

constexpr double kBarHeight = 14;
constexpr double kColumnMin = 4;
constexpr double kColumnRise = 26;
constexpr double kOtherPartsOpacity = 0.45;

Color zoneColor(const Theme& theme, TaviZone zone) { return theme.status.of(kZones[zone].tint); }

}  // namespace

Widget ZoneBar::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  Widgets segments;
  for (const TaviZone zone : kZoneBarOrder) {
    if (reading[zone] <= 0) continue;
    segments.push_back(Box{.height = kBarHeight, .color = zoneColor(theme, zone)} |
                       tooltip(zoneTooltip(reading, zone)) | announcedAs(zoneTooltip(reading, zone)) |
                       expanded(reading[zone]));
  }
  return Row{.gap = 2}(std::move(segments)) | clipped(theme.radius.chip);
}

Widget ZoneChip::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  return Row{.gap = 6, .shrink = true}({
      Box{.width = 9, .height = 9, .color = zoneColor(theme, zone), .radius = theme.radius.thinBar},
      Text{zoneChipLabel(reading, zone), {.size = theme.type.small, .color = theme.inkSecondary}},
  });
}

Widget ZoneEmptyState::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  return Column{.gap = 12}({
      Text{zoneEmptySentence(range), {.size = theme.type.compactBody, .height = 1.45, .color = theme.inkSecondary}},
      when(bool(onCheckIn),
           [&] { return OutlinedButton{.label = "Check in", .onPressed = onCheckIn, .compact = true}; }),
  });
}

Widget FlowWindowColumn::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const int highest = *std::ranges::max_element(flow.counts);
  const double rise = highest > 0 ? kColumnRise * flow[part] / highest : 0;
  const Widget bar =
      Box{.height = kColumnMin + rise, .color = zoneColor(theme, TaviZone::flow), .radius = theme.radius.thinBar};
  return Column{.gap = 6, .cross = Cross::stretch}({
             Box{.height = kColumnMin + kColumnRise, .alignment = Alignment::bottom, .child = bar | tavi::width(28)},
             Text{kDayParts.label(part), theme.mono({.size = theme.type.monoTick}), 0, TextAlign::center},
         }) |
         opacity(peak ? 1 : kOtherPartsOpacity) | announcedAs(flowWindowLabel(flow, part));
}

Widget FlowWindowsPanel::build(Context& context) const {
  if (!finding.isReadable()) return {};
  const auto peak = peakDayPart(flow);
  if (!peak) return {};
  const Theme& theme = Theme::of(context);
  Widgets columns;
  for (const DayPartRow& part : kDayParts) {
    columns.push_back(FlowWindowColumn{flow, part.value, part.value == *peak} | expanded());
  }
  return Column{.gap = 10, .cross = Cross::stretch}({
      Text{kFlowWindowsHeading, theme.text.titleSmall},
      Row{.gap = 8, .cross = Cross::end}(std::move(columns)),
      when(flowClusterSentence(finding),
           [&](const QString& sentence) {
             return Text{sentence, {.size = theme.type.compactBody, .height = 1.45, .color = theme.inkSecondary}};
           }),
  });
}

ZoneMapPanel ZoneMapPanel::of(std::span<const CheckIn> checkIns, DashboardRange range, Date today,
                              const StrongestWindowFinding& finding, Callback onCheckIn) {
  return {classifyTaviZone(blocksInRange(checkIns, range, today)), flowByDayPart(checkIns), finding, range,
          std::move(onCheckIn)};
}

Widget ZoneMapPanel::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  Widgets chips;
  for (const TaviZone zone : kZoneBarOrder) {
    if (reading[zone] > 0) chips.push_back(ZoneChip{reading, zone});
  }
  const Widget zones = reading.placed == 0
                           ? Widget(ZoneEmptyState{range, onCheckIn})
                           : Widget(Column{.gap = 12, .cross = Cross::stretch}({
                                 ZoneBar{reading},
                                 Wrap{.gap = 14, .runGap = 8}(std::move(chips)),
                                 Text{zoneSentence(reading, range),
                                      {.size = theme.type.compactBody, .height = 1.45, .color = theme.ink}},
                             }));
  const bool showsWindows = finding.isReadable() && peakDayPart(flow);
  return Column{.gap = 14, .cross = Cross::stretch}({
      Column{.gap = 4}({
          Text{kZonePanelTitle, theme.text.titleMedium},
          Text{zonePanelSubtitle(range), {.size = theme.type.caption, .color = theme.inkSecondary}},
      }),
      zones,
      when(showsWindows,
           [&] { return Column{.gap = 14, .cross = Cross::stretch}({Divider{}, FlowWindowsPanel{flow, finding}}); }),
  });
}

}  // namespace tavi
