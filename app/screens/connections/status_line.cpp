#include "app/screens/connections/status_line.h"

#include "app/design/design.h"

namespace tavi {

Color statusToneColor(StatusTone tone, const Theme& theme) {
  if (tone == StatusTone::idle) return theme.inkTertiary;
  return tone == StatusTone::good ? theme.status.green : theme.status.amber;
}

Widget ConnectionStatusLine::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const Widget dot = Box{.width = 8, .height = 8, .color = statusToneColor(tone, theme), .radius = kFullyRound};
  const Widget words = Column{.gap = 3}({
      Text{text, {.color = theme.ink}},
      when(!detail.isEmpty(), Text{detail, {.size = theme.type.caption}}),
  });
  return Row{.gap = 10, .cross = Cross::start}({dot | padding({.top = 7}), words | expanded()});
}

QString momentPhrase(DateTime at, Date today) {
  return fmt("{} at {}", at.localDate() == today ? "today" : formatShortWeekdayDayMonth(at), formatHourMinute(at));
}

}  // namespace tavi
