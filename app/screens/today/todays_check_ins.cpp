#include "app/screens/today/todays_check_ins.h"

#include "app/checkins/mood.h"
#include "app/design/design.h"
#include "app/readings/load/attention/day_states.h"
#include "app/screens/common/controller_scope.h"
#include "app/state/check_in_state.h"
#include "base/mood_color.h"

namespace tavi {
namespace {

// What the check-in said beyond its mood: the rating the user gave and the derailers they ticked.
QString answersLine(const CheckIn& checkIn) {
  QStringList parts;
  if (!checkIn.ratingIsDerived) parts.append(fmt("Rated {}/5", checkIn.rating));
  for (const TaviDerailer derailer : checkIn.derailersHit) parts.append(kDerailers.label(derailer));
  return parts.join(" · ");
}

Widget checkInRow(const CheckIn& checkIn, const Theme& theme) {
  const MoodPoint point = checkInGridPoint(checkIn);
  const Border strip{.color = Color(moodGridColor(point.x, point.y)), .only = Sides{.left = 4}};
  const QString answers = answersLine(checkIn);
  const QString note = checkIn.note.value_or(QString()).trimmed();
  return Column{.gap = 4, .cross = Cross::stretch}({
             Row{.gap = 12}({
                 oneLine(dayStateName(checkInState(checkIn)), theme.text.titleSmall.withWeight(600)) | expanded(),
                 Text{formatHourMinute(checkIn.at), {.size = theme.type.compactBody}},
             }),
             when(!answers.isEmpty(), Text{answers, {.size = theme.type.compactBody}}),
             when(!note.isEmpty(), Text{note, {.size = theme.type.compactBody, .height = 1.4, .color = theme.ink}}),
         }) |
         Box{.border = strip, .padding = {18, 12, 14, 12}} | SurfaceCard{};
}

Widget noCheckIns(const Theme& theme) {
  return Row{.gap = 10}({
             Glyph{Icon::mood, 16, theme.inkTertiary},
             Text{"No check-ins yet today.", {.size = theme.type.compactBody}} | expanded(),
         }) |
         Box{.radius = theme.radius.card, .border = Border{theme.line}, .padding = {18, 13}};
}

}  // namespace

Widget TodaysCheckIns::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const CheckInState& area = TaviControllerScope::read(context).checkIns();
  context.watch(area);
  const auto checkIns = area.onDay(today);
  Widgets rows = each(checkIns, [&](const CheckIn& checkIn) { return checkInRow(checkIn, theme); });
  std::ranges::reverse(rows);
  const Widget button = TonalButton{.label = "Check in", .icon = Icon::add, .onPressed = onCheckIn, .compact = true};
  return Column{.gap = 8}({
      Row{}({Eyebrow{"CHECK-INS"} | expanded(), when(onCheckIn, button | key("today-check-in"))}),
      when(rows.empty(), noCheckIns(theme), Column{.gap = 8, .children = rows} | key("today-checkins")),
  });
}

}  // namespace tavi
