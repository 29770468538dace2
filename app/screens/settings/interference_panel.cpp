#include "app/screens/settings/interference_panel.h"

#include "app/design/design.h"
#include "app/design/widgets/choice_card.h"

namespace tavi {
namespace {

using RemedyHandler = std::function<void(DeclinedRemedy)>;

Widget notchChoice(std::optional<InterferenceNotch> line, const std::function<void(InterferenceNotch)>& onChanged) {
  const auto card = [&](const InterferenceNotchRow& notch) {
    return ChoiceCard{notch.title, notch.description, line == notch.value, std::bind_front(onChanged, notch.value)};
  };
  return Column{.gap = 8, .cross = Cross::stretch, .children = each(kInterferenceNotches, card)} | RadioGroup{};
}

Widget notchChip(InterferenceNotch notch, const Theme& theme) {
  constexpr std::array kTexts{"Nothing arrives. It waits where you look", "On a screen you open", "A notification",
                              "Stated before the week"};
  const bool reaches = notch != InterferenceNotch::reflect;
  const TextStyle style = theme.monoLabel({.color = reaches ? theme.accent : theme.inkTertiary});
  return Text{QString(kTexts[std::size_t(notch)]).toUpper(), style.with({.letterSpacing = 1.0})} |
         Box{.radius = theme.radius.control, .border = Border{reaches ? theme.accent : theme.line}, .padding = {10, 6}};
}

Widget remedyOffer(DeclinedRemedy remedy, const RemedyHandler& onRemedy, const Theme& theme) {
  if (!onRemedy || remedy == DeclinedRemedy::none) return {};
  const char* label = remedy == DeclinedRemedy::connectChat ? "Connect a chat workspace" : "Give Tavi calendar access";
  return Column{.gap = 2}({
      Text{"Connecting doesn’t change what’s above. It makes this visible from here on.", theme.text.bodySmall},
      TextButton{
          .label = label, .onPressed = std::bind_front(onRemedy, remedy), .compact = true, .padding = Insets{8, 0}},
  });
}

Widget inferredRowView(const InferredRow& row, InterferenceNotch notch, const RemedyHandler& onRemedy,
                       const Theme& theme) {
  const RowWording wording = rowWording(row.kind, row.label, notch);
  const Widget reason = when(!row.reason.isEmpty(), Text{row.reason, theme.text.bodySmall});
  const Widget content = row.kind == InferredRowKind::declined
                             ? Column{.gap = 6}({
                                   Text{row.label, theme.text.bodyMedium.withWeight(500)},
                                   reason,
                                   Text{wording.text, theme.text.bodySmall},
                                   remedyOffer(row.remedy, onRemedy, theme),
                               })
                             : Column{.gap = 8}({reason, WordingQuote{wording.text, wording.reaches}});
  return content | fullWidth() |
         Box{.border = Border{.color = theme.line, .only = Sides{.top = 1}}, .padding = {0, 14}};
}

Widget reachBlock(const std::vector<InferredRow>& rows, InterferenceNotch notch, const RemedyHandler& onRemedy,
                  const Theme& theme) {
  const bool settled = hasSettledRow(rows);
  const char* lead = settled ? "The wording Tavi uses at this setting. Moving the line rewrites it."
                             : "Nothing here answers to the line: your record settled none of it. The setting still "
                               "governs everything Tavi does from here on.";
  return Column{}({
      Text{"WHAT WOULD REACH YOU", theme.monoLabel().with({.letterSpacing = 1.1})},
      Gap{6},
      Text{lead, theme.text.bodySmall},
      when(settled, notchChip(notch, theme) | padding({.top = 10, .bottom = 8})),
      Gap{4},
      each(rows, [&](const InferredRow& row) { return inferredRowView(row, notch, onRemedy, theme); }),
  });
}

}  // namespace

Widget InterferencePanel::build(Context& context) const {
  const Widget notches = notchChoice(line, onLineChanged) | key("interference-notches");
  const InterferenceNotch notch = line.value_or(InterferenceNotch::reflect);
  TuningPanel panel{extraSections};
  panel.sections.insert(panel.sections.begin(),
                        {title, notches, when(!rows.empty(), reachBlock(rows, notch, onRemedy, Theme::of(context)))});
  return panel;
}

}  // namespace tavi
