#include "app/screens/dashboard/record/meetings_panel.h"

#include "app/design/design.h"
#include "app/readings/load/dashboard/meetings_texts.h"

namespace tavi {

Widget MeetingsDayPanel::build(Context& context) const {
  const auto sessions = meetingsSessionsSentence(model);
  const auto compactions = meetingsCompactionSentence(model);
  if (!sessions && !compactions) return {};
  const Theme& theme = Theme::of(context);
  const TextStyle sentence{.size = theme.type.compactBody, .height = 1.45, .color = theme.inkSecondary};
  return Column{}({
             Text{"THE DAY · AROUND THE MEETINGS", theme.monoLabel({.color = theme.inkSecondary})},
             Gap{10},
             Heading{"The work that starts in a meeting's wake.", theme.text.titleMedium},
             Gap{6},
             Text{meetingsCalendarSentence(model), sentence},
             when(sessions, [&](const QString& text) { return Text{text, sentence} | padding({.top = 10}); }),
             when(compactions, [&](const QString& text) { return Text{text, sentence} | padding({.top = 6}); }),
             Gap{10},
             Text{"Tavi doesn't say which way that runs.",
                  {.size = theme.type.caption, .height = 1.4, .color = theme.inkSecondary}},
         }) |
         key("meetings-day");
}

}  // namespace tavi
