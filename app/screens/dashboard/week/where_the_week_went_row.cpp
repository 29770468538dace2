#include "app/screens/dashboard/week/where_the_week_went_row.h"

#include <algorithm>

#include "app/design/design.h"

namespace tavi {
namespace {

constexpr double kNameWidth = 220;
constexpr double kBarHeight = 6;

class WhereTheWeekWentRowState final : public State<WhereTheWeekWentRow> {
  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    const WhereTheWeekWentEntry& entry = widget().entry;
    const QString summary = whereTheWeekWentSummary(entry);
    return GestureDetector{
               .onHover = [this](bool inside) { set(hovered_, inside); },
               .child = Column{.cross = Cross::stretch}({
                   Wrap{.gap = 12, .runGap = 2}({
                       oneLine(entry.name, {.size = 13.5, .color = theme.ink}) | maxWidth(kNameWidth),
                       Text{summary, theme.mono({.color = theme.inkSecondary, .size = 11.5})},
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
  return CustomPaint{.height = kBarHeight,
                     .painter =
                         [bar = *this](Canvas& canvas, QSizeF size) {
                           const double radius = size.height() / 2;
                           canvas.drawRoundedRect(QRectF({0, 0}, size), radius, filled(bar.track));
                           const double whole = std::clamp(bar.minutes * bar.barScale, 0.0, 1.0) * size.width();
                           if (whole <= 0) return;
                           canvas.drawRoundedRect(QRectF(0, 0, whole, size.height()), radius, filled(bar.colour));
                           if (!bar.splitRecorded || bar.minutes <= 0) return;
                           // The agent's share of the project's time, lighter, at the bar's end.
                           const double agent = whole * std::clamp(double(bar.agentMinutes) / bar.minutes, 0.0, 1.0);
                           canvas.drawRoundedRect(QRectF(whole - agent, 0, agent, size.height()), radius,
                                                  filled(bar.colour.faded(0.45)));
                         },
                     .bleed = 0} |
         decorative();
}

StatePtr WhereTheWeekWentRow::createState() { return std::make_unique<WhereTheWeekWentRowState>(); }

}  // namespace tavi
