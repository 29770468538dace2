#include "app/screens/context/context_reads_card.h"

#include "app/design/design.h"
#include "base/lists.h"

namespace tavi {

QString contextReadOutcomeText(const ContextReadRecord& read) {
  if (read.outcome == ContextReadOutcome::failed) return "read failed";
  return formatCount(read.itemCount, "item");
}

Widget ContextReadsCard::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const auto labelOf = [&](const QString& id) {
    const auto source = std::ranges::find(sources, id, &ContextAccountRef::id);
    return source == sources.end() ? id : source->label;
  };
  const auto row = [&](const ContextReadRecord& read) {
    return Row{.gap = 0}({
               oneLine(formatClock(read.at.toLocal().minuteOfDay(), ClockStyle::padded), theme.mono()),
               Gap{12},
               oneLine(labelOf(read.sourceId), {.size = theme.type.compactBody, .color = theme.ink}) | expanded(),
               Gap{8},
               oneLine(contextReadOutcomeText(read),
                       {.size = theme.type.small,
                        .color = read.outcome == ContextReadOutcome::failed ? theme.status.amber : theme.inkSecondary}),
           }) |
           padding({.top = 2, .bottom = 2});
  };
  return Column{.cross = Cross::stretch}({
             Row{.gap = 0}({
                 Glyph{Icon::receipt, 16, theme.inkSecondary},
                 Gap{6},
                 Heading{"Reads this session", {.size = theme.type.cardTitle, .weight = 600}} | expanded(),
                 oneLine("counts only, never content", {.size = theme.type.small, .color = theme.inkTertiary}),
             }),
             Gap{8},
             each(firstN(reads, kRows), row),
             when(reads.size() > kRows,
                  [&] {
                    return Text{fmt("+{} earlier", reads.size() - kRows),
                                {.size = theme.type.small, .color = theme.inkTertiary}} |
                           padding({.top = 4});
                  }),
         }) |
         padding(16) | SurfaceCard{};
}

}  // namespace tavi
