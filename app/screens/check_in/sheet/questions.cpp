#include "app/screens/check_in/sheet/questions.h"

#include "app/design/design.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr int kScaleSteps = 5;

Widget ratingTile(int number, bool selected, const QString& question, Callback onTap, bool autofocus,
                  const Theme& theme) {
  constexpr double kRadius = Theme::radius.tile;
  return Text{QString::number(number),
              {.size = theme.type.lead, .weight = 600, .height = 1.2, .color = selected ? theme.accent : theme.ink},
              1,
              TextAlign::center} |
         Box{.color = selected ? theme.accentSoft : theme.ink.withAlpha(0.05),
             .radius = kRadius,
             .border = Border{selected ? theme.accent : Color::transparent},
             .padding = {0, 14}} |
         Pressable{.onPressed = std::move(onTap),
                   .radius = kRadius,
                   .label = fmt("{} of {}: {}", number, kScaleSteps, question),
                   .role = Role::radio,
                   .checked = selected,
                   .autofocus = autofocus};
}

struct EnumChipsOptions {
  // Whether a second tap takes the answer back.
  bool allowEmpty = false;
};

// `options` are in the order of the enum's values.
template <class Enum>
Widget enumChips(std::vector<ChoiceChip> options, std::optional<Enum> value, AnswerHandler<Enum> onChanged,
                 EnumChipsOptions choice) {
  return ChoiceChips{
      .options = std::move(options),
      .selected = value ? std::optional(static_cast<int>(*value)) : std::nullopt,
      .onChanged =
          [onChanged](std::optional<int> index) {
            onChanged(index ? std::optional(static_cast<Enum>(*index)) : std::nullopt);
          },
      .allowEmpty = choice.allowEmpty,
  };
}

QString meetingContextLine(const BlockOverlap& overlap) {
  const QString range = formatHourMinute(overlap.block.start) + "–" + formatHourMinute(overlap.block.end);
  const QString place = overlap.block.origin == BlockWindowOrigin::declaredHours
                            ? fmt("your {} window today", range)
                            : fmt("your last stretch of work ({})", range);
  return fmt("{} landed inside {}. {} of it was already committed.",
             forCount(overlap.meetingCount, "A meeting", "Meetings"), place,
             formatCount(overlap.overlapMinutes, "minute"));
}

}  // namespace

Widget SheetQuestion::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  return Column{}({
      Row{}({Text{title, theme.text.titleSmall} | expanded(), action}),
      when(!explanation.isEmpty(), Text{explanation, theme.text.bodySmall} | padding({.top = 4})),
      Gap{8},
      child,
  });
}

Widget ScaleQuestion::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const auto answer = [this](std::optional<int> number) { return std::bind_front(onChanged, number); };
  const Widgets tiles = eachIndex(kScaleSteps, [&](int index) {
    const bool isEntry = value ? value == index + 1 : index == 0;
    return ratingTile(index + 1, value == index + 1, title, answer(index + 1), autofocus && isEntry, theme) |
           expanded();
  });
  // No taller than the title, so that the tiles stay where they are when it appears.
  const Widget skip = Text{"Skip", theme.text.labelMedium.withColor(theme.accent)} | padding(8, 1) |
                      Pressable{.onPressed = answer(std::nullopt), .label = "Skip: " + title};
  const Widget ends = Row{.justify = Justify::spaceBetween}({
      Text{lowEnd, theme.text.bodySmall},
      Text{highEnd, theme.text.bodySmall},
  });
  return Column{.gap = 6}({Row{.gap = 8, .children = tiles} | RadioGroup{}, ends}) |
         SheetQuestion{.title = title, .action = when(skippable && value, skip)};
}

Widget PressureQuestion::build(Context&) const {
  QString explanation = "Threat framing taxes recovery; challenge framing protects it.";
  if (hint)
    explanation += fmt(" Where you placed it hints {}, and only your tap is recorded.", kStressPerceptions.id(*hint));
  const auto marker = [this](StressPerception option) {
    return !value && hint == option ? std::optional(Icon::sparkles) : std::nullopt;
  };
  return enumChips({{"Threat", marker(StressPerception::threat)}, {"Challenge", marker(StressPerception::challenge)}},
                   value, onChanged, {.allowEmpty = true}) |
         SheetQuestion{"How did the pressure read? (optional)", explanation};
}

Widget AbsorptionQuestion::build(Context&) const {
  return enumChips({{"Lost track"}, {"Present"}, {"Distracted"}}, value, onChanged, {.allowEmpty = true}) |
         SheetQuestion{"Did you lose track of time? (optional)",
                       "This is what tells flow apart from a good, busy block — only your tap is recorded; where you "
                       "placed it never assumes it."};
}

Widget ProtectionQuestion::build(Context&) const {
  return enumChips({{"Held"}, {"Broke"}, {"N/A"}}, value, onChanged, {.allowEmpty = false}) |
         SheetQuestion{fmt("Did your {} hold?", kProtectionTargets.label(target).toLower()),
                       meetings ? meetingContextLine(*meetings) : QString()};
}

}  // namespace tavi
