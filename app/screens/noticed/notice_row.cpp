#include "app/screens/noticed/notice_row.h"

#include "app/design/design.h"

namespace tavi {
namespace {

constexpr double kCardRadius = Theme::radius.card;

struct KindLook {
  NoticeKind value;
  const char* label;
  Icon icon;
};

constexpr auto kKindLooks = enumTable<NoticeKind, KindLook>({
    {NoticeKind::pattern, "Pattern", Icon::activity},
    {NoticeKind::prompt, "Prompt", Icon::chat},
    {NoticeKind::experiment, "Experiment", Icon::experiment},
    {NoticeKind::synthesis, "Synthesis", Icon::sparkles},
});

}  // namespace

QString noticeTimeLabel(DateTime at, Date today) {
  const Date day = at.localDate();
  const QString clock = formatHourMinute(at).rightJustified(5, '0');
  if (day == today) return clock;
  if (today - day == 1) return "Yesterday " + clock;
  return day.year() == today.year() ? formatDayMonth(day) : formatShortDate(day);
}

Widget NoticeRow::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const bool unread = !notice.read;
  const Widget heading = Row{.gap = 12, .cross = Cross::baseline}({
      Text{notice.title, theme.text.titleSmall.withWeight(unread ? 700 : 400)} | expanded(),
      Text{kKindLooks.label(notice.kind) + " · " + noticeTimeLabel(notice.at, today),
           theme.text.labelSmall.withColor(theme.inkSecondary)},
  });
  const Widget unpack =
      FilledButton{.label = "Unpack my week", .icon = Icon::chat, .onPressed = onUnpackWeek, .iconSize = 15} |
      padding({.top = 8});
  const Widget checkIn = TonalButton{.label = "Check in", .icon = Icon::add, .onPressed = onCheckIn, .compact = true} |
                         key("notice-check-in") | padding({.top = 8});
  // A read notice keeps the dot's room, so that the times line up and no line breaks anew when it is read.
  const Widget dot =
      Box{.width = 8, .height = 8, .color = unread ? theme.accent : Color::transparent, .radius = kFullyRound};
  const Widget card =
      Row{.cross = Cross::start}({
          Glyph{kKindLooks[notice.kind].icon, 20, unread ? theme.accent : theme.inkSecondary},
          Gap{12},
          Column{.gap = 4}({heading, Text{notice.body}, when(onUnpackWeek, unpack), when(onCheckIn, checkIn)}) |
              expanded(),
          dot | padding({.left = 8, .top = 7}),
      }) |
      padding(16) | SurfaceCard{.radius = kCardRadius};
  if (!unread) return card;
  return card | Pressable{.onPressed = onMarkRead,
                          .radius = kCardRadius,
                          .label = fmt("Unread: {}. {}", notice.title, notice.body)};
}

}  // namespace tavi
