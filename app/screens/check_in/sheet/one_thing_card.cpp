#include "app/screens/check_in/sheet/one_thing_card.h"

#include "app/design/design.h"
#include "app/screens/check_in/choice_pill.h"

namespace tavi {
namespace {

template <class Enum, class Table>
Widget pillQuestion(const Theme& theme, const QString& question, const Table& options, std::optional<Enum> chosen,
                    const AnswerHandler<Enum>& onChanged) {
  const auto pill = [&](Enum option) {
    return ChoicePill{.label = options.label(option),
                      .selected = chosen == option,
                      .onTap = std::bind_front(onChanged, toggled(chosen, option)),
                      .radius = theme.radius.pill,
                      .single = true};
  };
  return Wrap{.gap = 6, .runGap = 6, .children = each(options.values(), pill)} | RadioGroup{} |
         SheetQuestion{question} | padding({.top = 14});
}

}  // namespace

Widget OneThingCard::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  return Column{}({
             Row{}({
                 Text{"One thing, once", theme.text.titleSmall.withWeight(600)} | expanded(),
                 TextButton{.label = "Not now", .onPressed = onDismiss, .compact = true},
             }),
             Text{"Tavi reads these two answers on every screen it draws. Nothing here is required.",
                  theme.text.bodySmall},
             when(askIntention,
                  pillQuestion(theme, "What matters most right now?", kIntentions, chosenIntention, onIntention)),
             when(askProtection, pillQuestion(theme, "And what should Tavi help you protect?", kProtectionTargets,
                                              chosenProtection, onProtection)),
         }) |
         Box{.color = theme.surfaceRaised.withAlpha(0.4),
             .radius = theme.radius.control,
             .border = Border{theme.line},
             .padding = 12};
}

}  // namespace tavi
