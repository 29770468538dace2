#include "app/screens/dashboard/cards/heard_from_card.h"

#include "app/design/design.h"

namespace tavi {

Widget HeardFromQuestionCard::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  Widgets answers;
  for (const auto& row : kAttributionSources.rows) {
    answers.push_back(FilledButton{.label = QString::fromUtf8(row.label),
                                   .onPressed = [onAnswer = onAnswer, source = row.value] { onAnswer(source); }});
  }
  return Column{}({
             Row{}({Heading{"One question of ours", theme.text.titleSmall} | expanded(),
                    TextButton{.label = "Skip", .onPressed = onSkip, .color = theme.inkSecondary}}),
             Gap{2},
             Text{"How did you hear about Tavi? Nothing identifying — just which of these it was.",
                  theme.text.bodySmall},
             Gap{10},
             Wrap{.gap = 6, .runGap = 6, .children = std::move(answers)},
         }) |
         padding(16) | SurfaceCard{};
}

}  // namespace tavi
