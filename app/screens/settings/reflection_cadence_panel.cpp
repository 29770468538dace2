#include "app/screens/settings/reflection_cadence_panel.h"

#include "app/design/design.h"
#include "app/design/widgets/choice_card.h"

namespace tavi {
namespace {

const char* descriptionOf(ReflectionCadence cadence) {
  switch (cadence) {
    case ReflectionCadence::dailyCheckIn:
      return "Tavi asks for a 30-second check-in each working day, and a review at the end of the week.";
    case ReflectionCadence::threePerWeek:
      return "Tavi asks for three quick reflections spread across the week, and a review at the end of it.";
    case ReflectionCadence::weeklyOnly:
      return "Tavi asks for one review at the end of each week, and nothing during it.";
    case ReflectionCadence::onAnomaly: return "No standing rhythm. Tavi asks only when your record looks unusual.";
  }
  return "";
}

}  // namespace

Widget ReflectionCadencePanel::build(Context& context) const {
  const Widget lead =
      Text{"How often Tavi asks for a reflection. Whether anything may interrupt you stays with the line above.",
           Theme::of(context).text.bodySmall};
  const auto card = [&](ReflectionCadence option) {
    return ChoiceCard{.label = kReflectionCadences.label(option),
                      .chosen = option == cadence,
                      .onTap = std::bind_front(onChanged, option),
                      .compact = true};
  };
  return Column{.cross = Cross::stretch}({
      when(underInterferenceLine, lead | padding({.bottom = 12})),
      Column{.cross = Cross::stretch, .children = separated(each(kReflectionCadences.values(), card), Gap{6})} |
          RadioGroup{},
      Gap{underInterferenceLine ? 8.0 : 20.0},
      WordingQuote{.text = descriptionOf(cadence), .accented = true},
  });
}

}  // namespace tavi
