#include "app/screens/day/bodies/through_the_day_strip.h"

#include "app/design/design.h"
#include "app/metrics/lanes/week_lane_record.h"
#include "app/model/check_in.h"
#include "app/screens/day/bodies/day_bodies.h"
#include "base/lists.h"
#include "base/wording.h"
#include "ui/text/text_painter.h"

namespace tavi {
namespace {

// The room that a reading's text needs. A reading without it shows only its dot.
constexpr double kLabelRoom = 120;

QString readingText(const CheckInMood& mark) {
  return mark.hasHour ? fmt("{} {}", formatHourMinute(mark.at), mark.label) : fmt("{}, {}", mark.label, kRecordedLater);
}

// The readings that have an hour come first, since the clock places only those.
std::span<const CheckInMood> placedReadings(const ThroughTheDayStrip& strip) {
  return std::span(strip.readingMarks).first(std::size_t(countWhere(strip.readingMarks, &CheckInMood::hasHour)));
}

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
    drawText(canvas, QString::number(hour), theme.mono({.size = theme.type.monoTick}), {width * hour / 24, 14});
  }
  double lastLabelled = -kLabelRoom;
  for (const CheckInMood& mark : placedReadings(strip)) {
    const QPointF center{xOf(mark.at), 36};
    canvas.drawCircle(center, 4, filled(mark.colour));
    if (center.x() < lastLabelled + kLabelRoom || center.x() + kLabelRoom > width) continue;
    lastLabelled = center.x();
    drawText(canvas, readingText(mark), theme.text.bodySmall.with({.height = 1, .color = theme.ink}),
             center + QPointF(9, 0), Alignment::left);
  }
}

}  // namespace

Widget ThroughTheDayStrip::build(Context& context) const {
  ThroughTheDayStrip sorted = *this;
  sortBy(sorted.readingMarks, readingOrder);
  const Theme& theme = Theme::of(context);
  const Painter painter = [sorted, &theme](Canvas& canvas, QSizeF size) {
    paintStrip(canvas, size.width(), sorted, theme);
  };
  const Widget clock = CustomPaint{.height = 46, .painter = painter, .bleed = 0} | announcedAs(spokenLabel(sorted)) |
                       key("tokens-clock");
  const auto unplaced = std::span(sorted.readingMarks).subspan(placedReadings(sorted).size());
  if (unplaced.empty()) return clock;
  const auto unplacedReading = [&](const CheckInMood& mark) {
    return Row{.gap = 7}({moodDot(mark.colour), oneLine(readingText(mark), theme.text.bodySmall.withColor(theme.ink))});
  };
  return Column{.gap = 6}({clock, Row{.gap = 16}(each(unplaced, unplacedReading)) | key("tokens-unplaced-readings")});
}

}  // namespace tavi
