#include "app/screens/dashboard/week/where_the_week_went_row.h"

#include <algorithm>

#include "app/design/design.h"

namespace tavi {
namespace {

constexpr double kNameWidth = 220;
constexpr double kBarHeight = 10;
constexpr double kBarRadius = 2;
constexpr double kPartGap = 2;
constexpr double kHoldingOpacity = 0.38;

class WhereTheWeekWentRowState final : public State<WhereTheWeekWentRow> {
  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    const WhereTheWeekWentEntry& entry = widget().entry;
    const QString summary = whereTheWeekWentSummary(entry);
    return GestureDetector{
               .onHover = [this](bool inside) { set(hovered_, inside); },
               .child = Column{.cross = Cross::stretch}({
                   Wrap{.gap = 12, .runGap = 2}({
                       oneLine(entry.name, {.size = theme.type.cardBody, .color = theme.ink}) | maxWidth(kNameWidth),
                       Text{summary, theme.mono({.color = theme.inkSecondary, .size = theme.type.footnote})},
                   }),
                   Gap{6},
                   WhereTheWeekWentBar{entry.minutes, entry.agentMinutes, entry.splitRecorded, widget().barScale,
                                       hovered_ ? theme.accent : widget().colour, theme.line},
               })} |
           announcedAs(entry.name + ", " + summary);
  }

  bool hovered_ = false;
};

}  // namespace

QString whereTheWeekWentSummary(const WhereTheWeekWentEntry& entry) {
  QStringList parts{formatMinutes(entry.minutes, MinutesStyle::hoursAndMinutes)};
  parts << (entry.splitRecorded ? formatMinutes(entry.agentMinutes, MinutesStyle::hoursAndMinutes) + " agent"
                                : QString("split not recorded"));
  if (entry.lateBase > 0) parts << percentText(entry.lateCount, entry.lateBase) + " after 7pm";
  return parts.join(" · ");
}

Widget WhereTheWeekWentBar::build(Context&) const {
  return CustomPaint{
             .height = kBarHeight,
             .painter =
                 [bar = *this](Canvas& canvas, QSizeF size) {
                   if (bar.barScale <= 0 || bar.minutes <= 0) return;
                   const double whole = std::clamp(bar.minutes * bar.barScale, 0.0, 1.0) * size.width();
                   // The agent working, solid, then the time the session was held, lighter.
                   const double working =
                       bar.splitRecorded ? whole * std::clamp(double(bar.agentMinutes) / bar.minutes, 0.0, 1.0) : whole;
                   const double holding = whole - working;
                   if (working > 0) {
                     canvas.drawRoundedRect(QRectF(0, 0, working, size.height()), Radii(kBarRadius, 0, 0, kBarRadius),
                                            filled(bar.colour));
                   }
                   if (holding <= 0) return;
                   const QRectF held(working + kPartGap, 0, std::max(0.0, holding - kPartGap), size.height());
                   const Radii ends(0, kBarRadius, kBarRadius, 0);
                   canvas.drawRoundedRect(held, ends, filled(bar.colour.faded(kHoldingOpacity)));
                   canvas.drawRoundedRect(held.adjusted(0.25, 0.25, -0.25, -0.25), ends, stroked(bar.track, 0.5));
                 },
             .bleed = 0} |
         decorative();
}

StatePtr WhereTheWeekWentRow::createState() { return std::make_unique<WhereTheWeekWentRowState>(); }

}  // namespace tavi
