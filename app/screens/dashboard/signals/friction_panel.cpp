#include "app/screens/dashboard/signals/friction_panel.h"

#include "app/design/charts/hour_cells.h"
#include "app/design/design.h"

namespace tavi {
namespace {

constexpr double kRowHeight = 18;
constexpr double kLabelWidth = 132;
constexpr std::array kAxisHours{0, 6, 12, 18};

Color rowColor(const Theme& theme, FrictionRowKind kind) {
  switch (kind) {
    case FrictionRowKind::watched: return theme.status.moss;
    case FrictionRowKind::contextPast80: return theme.status.amber;
    case FrictionRowKind::retryStorms: return theme.status.orange;
  }
  return theme.inkSecondary;
}

TextStyle axisStyle(const Theme& theme) {
  return theme.mono({.size = theme.type.monoTick}).with({.weight = 500, .letterSpacing = 1.1});
}

}  // namespace

Widget FrictionRow::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const auto cells = frictionRow(friction, kind);
  return Row{.gap = 10}({
      Text{kFrictionRows.label(kind), axisStyle(theme), 1} | tavi::width(kLabelWidth),
      CustomPaint{.height = kRowHeight,
                  .painter = HourCellsPainter{{cells.begin(), cells.end()},
                                              {rowColor(theme, kind), theme.lineFaint, rowColor(theme, kind)}},
                  .samePicture = samePainter<HourCellsPainter>,
                  .bleed = 0} |
          expanded() | announcedAs(kFrictionRows.label(kind)),
  });
}

Widget FrictionHourAxis::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  Widgets quarters;
  for (const int hour : kAxisHours) {
    quarters.push_back(Text{formatClock(hour * 60, ClockStyle::namedHours), axisStyle(theme), 1} | expanded());
  }
  return Row{.gap = 10}({Gap{kLabelWidth}, Row{}(std::move(quarters)) | expanded()}) | decorative();
}

Widget FrictionByHourPanel::build(Context& context) const {
  const HourlyFriction& friction = summary.friction;
  if (!friction.isDrawable()) return {};
  const Theme& theme = Theme::of(context);
  const TextStyle note{.size = theme.type.compactBody, .height = 1.45, .color = theme.inkSecondary};
  const auto context80 = contextPastLine(friction);
  const auto storms = retryStormLine(friction);
  return Column{.gap = 8, .cross = Cross::stretch}({
      Eyebrow{kFrictionPanelLabel},
      Text{kFrictionPanelLead, {.size = theme.type.lead, .color = theme.ink}},
      Text{frictionCoverageLine(friction), note},
      when(hourlessLine(summary.hourless), [&](const QString& line) { return Text{line, note}; }),
      Gap{4},
      FrictionRow{FrictionRowKind::watched, friction},
      FrictionRow{FrictionRowKind::contextPast80, friction},
      FrictionRow{FrictionRowKind::retryStorms, friction},
      FrictionHourAxis{},
      when(context80 || storms,
           [&] {
             const TextStyle line{.size = theme.type.compactBody, .height = 1.45, .color = theme.ink};
             return Column{.gap = 4}({
                        when(context80, [&](const QString& text) { return Text{text, line}; }),
                        when(storms, [&](const QString& text) { return Text{text, line}; }),
                    }) |
                    padding({.top = 14});
           }),
  });
}

}  // namespace tavi
