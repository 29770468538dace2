#include "app/screens/dashboard/signals/run_heading_card.h"

#include "app/design/design.h"
#include "app/readings/load/demand/run_heading.h"
#include "app/screens/common/evidence_lines.h"

namespace tavi {

Widget RunProjectLine::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const Widget sentence =
      Text{runProjectSentence(spread), {.size = theme.type.compactBody, .height = 1.45, .color = theme.ink}};
  const auto missing = runProjectMissingNote(spread);
  if (!missing) return sentence;
  return Row{.gap = 4}({sentence | flexible(), EmptyStateExplainer{*missing}});
}

Widget DeclaredPushFollowUp::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const TextStyle line{.size = theme.type.compactBody, .height = 1.4, .color = theme.ink};
  const auto overdue = push.isOpen() ? pushOverdueLine(push, push.expectedEnd.plusDays(daysOverdue)) : std::nullopt;
  return Column{.gap = 8}({
      Column{.gap = 6}({
          Text{declaredPushLine(push), line},
          when(overdue, [&](const QString& text) { return Text{text, line.with({.color = theme.inkSecondary})}; }),
      }) | Box{.color = theme.surfaceRaised, .radius = theme.radius.chip, .padding = Insets{12, 10}} |
          key("push-follow-up"),
      Row{.gap = 8, .shrink = true}({
          when(
              push.isOpen(),
              [&] { return FilledButton{.label = runHeadingText::kShipped, .onPressed = onShipped, .compact = true}; }),
          OutlinedButton{.label = daysLeft > 0 ? "Think the run through" : "Talk the push through",
                         .onPressed = onTalk,
                         .compact = true},
      }),
  });
}

Widget RunHeadingCard::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const bool asks = !declaredPush && onNameFinishLine;
  return Column{}({
             Eyebrow{runHeadingText::kLabel},
             Gap{10},
             Text{runHeadline(run), {.size = theme.type.cardTitle, .weight = 600, .color = theme.ink}},
             Gap{8},
             Text{runBody(run), {.size = theme.type.compactBody, .height = 1.45, .color = theme.inkSecondary}},
             Gap{6},
             RunProjectLine{projectSpread},
             Gap{6},
             EvidenceLine{evidence},
             when(lastSimilarRun,
                  [&](const ElevatedRun& last) { return LastRunLine{last.start, last.days} | padding({.top = 6}); }),
             when(declaredPush,
                  [&](const DeclaredPush& push) {
                    return DeclaredPushFollowUp{push, daysOverdue, daysLeft, onShipped, onTalk} | padding({.top = 12});
                  }),
             when(asks,
                  [&] {
                    return Column{}({
                               Text{runHeadingText::kQuestion,
                                    {.size = theme.type.compactBody, .weight = 600, .color = theme.ink}},
                               Gap{6},
                               Text{runHeadingText::kOffer,
                                    {.size = theme.type.caption, .height = 1.4, .color = theme.inkSecondary}},
                               Gap{8},
                               Row{.gap = 8, .shrink = true}({
                                   FilledButton{.label = runHeadingText::kNameFinishLine,
                                                .onPressed = onNameFinishLine,
                                                .compact = true},
                                   when(bool(onDontAsk),
                                        [&] {
                                          return TextButton{.label = runHeadingText::kDontAsk,
                                                            .onPressed = onDontAsk,
                                                            .compact = true};
                                        }),
                               }),
                           }) |
                           padding({.top = 12});
                  }),
             when(!declaredPush,
                  [&] {
                    return OutlinedButton{
                               .label = "Talk this stretch through", .onPressed = onTalkThrough, .compact = true} |
                           padding({.top = 12});
                  }),
         }) |
         padding(18) | SurfaceCard{.radius = theme.radius.card} | key("run-heading");
}

}  // namespace tavi
