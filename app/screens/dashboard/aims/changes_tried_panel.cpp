#include "app/screens/dashboard/aims/changes_tried_panel.h"

#include "app/design/design.h"

namespace tavi {

Widget ChangesTriedCard::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const TextStyle lead{.size = theme.type.compactBody, .height = 1.4, .color = theme.ink};
  const std::optional<QString> summary = changesSummary(entries, rangeDays);
  return Column{.cross = Cross::stretch}({
             Eyebrow{"CHANGES YOU’VE TRIED", theme.inkSecondary},
             Gap{8},
             when(!entries.empty(), [&] { return Text{changesHeading(entries, now), lead} | key("changes-heading"); }),
             when(workLoopUnread,
                  [&] {
                    return Text{"The weekly loop’s tries could not be fetched, so they are not counted here.", lead} |
                           padding({.top = entries.empty() ? 0.0 : 2.0}) | key("changes-unread");
                  }),
             when(summary, [&](const QString& text) { return Text{text, lead} | padding({.top = 2}); }),
             each(entries,
                  [&](const ChangeEntry& entry) {
                    return Column{.cross = Cross::stretch}({
                        Gap{14},
                        Row{.gap = 12, .cross = Cross::baseline}({
                            Text{entry.title, {.size = theme.type.cardBody, .weight = 600, .color = theme.ink}} |
                                expanded(),
                            Text{changeDateText(entry.date, now).toUpper(), theme.monoLabel()},
                        }),
                        Gap{2},
                        Text{entry.detail, {.size = theme.type.small, .height = 1.4, .color = theme.inkSecondary}},
                    });
                  }),
         }) |
         key("changes-tried");
}

}  // namespace tavi
