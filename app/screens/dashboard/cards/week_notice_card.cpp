#include "app/screens/dashboard/cards/week_notice_card.h"

#include "app/design/design.h"

namespace tavi {
namespace {

constexpr std::size_t kMostItems = 2;

struct KindBadge {
  NoticeKind value;
  const char* label;
};

constexpr auto kKindBadges = enumTable<NoticeKind, KindBadge>({
    {NoticeKind::pattern, "PATTERN"},
    {NoticeKind::prompt, "PROMPT"},
    {NoticeKind::experiment, "EXPERIMENT"},
    {NoticeKind::synthesis, "SYNTHESIS"},
});

Color kindColor(const Theme& theme, NoticeKind kind) {
  switch (kind) {
    case NoticeKind::pattern: return theme.status.lime;
    case NoticeKind::prompt: return theme.accent;
    case NoticeKind::experiment: return theme.status.amber;
    case NoticeKind::synthesis: return theme.status.green;
  }
  return theme.inkSecondary;
}

Widget badge(const Theme& theme, const QString& label, Color color, Color border) {
  return Text{label, theme.monoLabel({.color = color, .size = theme.type.monoBadge})} |
         Box{.radius = theme.radius.tab, .border = Border{border}, .padding = Insets{7, 2}};
}

// The accent bar of what has not been read yet.
Widget unreadBar(const Theme& theme, bool unread, Widget child) {
  if (!unread) return child | padding({.top = 12, .bottom = 12});
  return child | Box{.border = Border{.color = theme.accent, .only = Sides{.left = 2}},
                     .padding = Sides{.left = 12, .top = 12, .bottom = 12}};
}

Widget thisWeekRow(const Theme& theme, const WeekSynthesisEntry& entry) {
  const Color green = theme.status.green;
  const Widget row =
      Row{}({
          badge(theme, "THIS WEEK", green, green.faded(0.4)),
          Gap{12},
          Text{"“" + entry.headline + "”", {.size = theme.type.cardBody, .weight = 600, .color = theme.ink}, 2} |
              expanded(),
          Gap{8},
          when(entry.onReview, Glyph{Icon::chevronRight, 16, theme.inkSecondary}),
          TextButton{.label = "Unpack my week", .onPressed = entry.onUnpack, .compact = true},
          IconButton{.icon = Icon::close,
                     .tooltip = "Dismiss, it stays in Noticed",
                     .onPressed = entry.onDismiss,
                     .size = 16,
                     .padding = 4,
                     .color = theme.inkSecondary} |
              key("week-notice-dismiss"),
      }) |
      padding({.top = 12, .bottom = 12}) |
      Pressable{.onPressed = entry.onReview ? entry.onReview : entry.onUnpack, .radius = theme.radius.control};
  return entry.onReview ? row | tooltip("Read the review") : row;
}

Widget reviewRow(const Theme& theme, const WeekReviewEntry& entry) {
  const Widget line = Row{}({
      badge(theme, "REVIEW", theme.inkSecondary, theme.line),
      Gap{12},
      Text{"Last week, in four parts · " + entry.weekLabel, {.size = theme.type.cardBody, .color = theme.ink}} |
          expanded(),
      TextButton{.label = "Read it", .onPressed = entry.onOpen, .compact = true},
  });
  return unreadBar(theme, entry.unopened, line) | Pressable{.onPressed = entry.onOpen, .radius = theme.radius.control} |
         key("noticed-review-row");
}

Widget noticeRow(const Theme& theme, const Notice& notice, const std::function<void(const Notice&)>& onOpen) {
  const Color color = kindColor(theme, notice.kind);
  const Widget line = Row{.cross = Cross::start}({
      badge(theme, kKindBadges[notice.kind].label, color, color.faded(0.4)) | padding({.top = 2}),
      Gap{12},
      Column{.gap = 3}({Text{notice.title, {.size = theme.type.cardBody, .weight = 600, .color = theme.ink}},
                        Text{notice.body, {.size = theme.type.compactBody, .color = theme.inkSecondary}, 2}}) |
          expanded(),
  });
  return unreadBar(theme, !notice.read, line) |
         Pressable{.onPressed = [onOpen, notice] { onOpen(notice); }, .radius = theme.radius.control};
}

}  // namespace

Widget WeekNoticeCard::build(Context& context) const {
  if (items.empty() && !thisWeek && !review) return {};
  const Theme& theme = Theme::of(context);
  Widgets rows;
  const auto add = [&](Widget row) {
    if (!rows.empty()) rows.push_back(Divider{.color = theme.lineFaint});
    rows.push_back(std::move(row));
  };
  if (thisWeek) add(thisWeekRow(theme, *thisWeek));
  if (review) add(reviewRow(theme, *review));
  for (std::size_t i = 0; i < std::min(items.size(), kMostItems); ++i) add(noticeRow(theme, items[i], onOpenNotice));
  return Column{.cross = Cross::stretch, .children = std::move(rows)} | padding(16, 6) |
         SurfaceCard{.radius = theme.radius.card};
}

}  // namespace tavi
