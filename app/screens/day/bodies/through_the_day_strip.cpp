#include "app/screens/day/bodies/through_the_day_strip.h"

#include "app/design/design.h"
#include "app/metrics/lanes/week_lane_record.h"
#include "base/lists.h"
#include "base/wording.h"

namespace tavi {
namespace {

// The room that a reading's text needs. A reading without it shows only its dot.
constexpr double kLabelRoom = 120;

QString readingText(const CheckInMood& mark) { return fmt("{} {}", formatHourMinute(mark.at), mark.label); }

QString spokenLabel(const ThroughTheDayStrip& strip) {
  QStringList sessions;
  for (const SessionTokenEntry& session : strip.sessions) {
    sessions << fmt("{} to {}", formatHourMinute(session.start), formatHourMinute(session.at));
  }
  QStringList readings;
  for (const CheckInMood& mark : strip.readingMarks) readings << readingText(mark);
  const QString label = fmt("Sessions {}.", sessions.join(", "));
  return readings.empty() ? label : fmt("{} Your readings: {}.", label, readings.join(", "));
}

void paintStrip(Canvas& canvas, double width, const ThroughTheDayStrip& strip, const Theme& theme) {
  const auto xOf = [&](DateTime at) { return width * clockMinuteOn(strip.day, at) / kMinutesPerDay; };
  for (const SessionTokenEntry& session : strip.sessions) {
    const double left = xOf(session.start);
    canvas.drawRoundedRect({left, 0, std::max(xOf(session.at) - left, 3.0), 10}, 2, filled(theme.ink.withAlpha(0.45)));
  }
  canvas.drawRect({0, 12, width, 1}, filled(theme.line));
  for (int hour = 0; hour < 24; hour += 3) {
    canvas.drawText(QString::number(hour), theme.mono({.size = theme.type.monoTick}), {width * hour / 24, 14});
  }
  double lastLabelled = -kLabelRoom;
  for (const CheckInMood& mark : strip.readingMarks) {
    const QPointF center{xOf(mark.at), 36};
    canvas.drawCircle(center, 4, filled(mark.colour));
    if (center.x() < lastLabelled + kLabelRoom || center.x() + kLabelRoom > width) continue;
    lastLabelled = center.x();
    canvas.drawText(readingText(mark), theme.text.bodySmall.with({.height = 1, .color = theme.ink}),
                    center + QPointF(9, 0), Alignment::left);
  }
}

}  // namespace

Widget ThroughTheDayStrip::build(Context& context) const {
  ThroughTheDayStrip sorted = *this;
  sortBy(sorted.readingMarks, &CheckInMood::at);
  const Painter painter = [sorted, &theme = Theme::of(context)](Canvas& canvas, QSizeF size) {
    paintStrip(canvas, size.width(), sorted, theme);
  };
  return CustomPaint{.height = 46, .painter = painter, .bleed = 0} | announcedAs(spokenLabel(sorted)) |
         key("tokens-clock");
}

}  // namespace tavi
