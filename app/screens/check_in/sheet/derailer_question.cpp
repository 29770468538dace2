#include "app/screens/check_in/sheet/derailer_question.h"

#include "app/design/design.h"
#include "app/screens/check_in/sheet/questions.h"
#include "base/lists.h"

namespace tavi {
namespace {

constexpr auto kConfidences = enumTable<SeedConfidence>({
    {SeedConfidence::strong, "strong", "Strong evidence"},
    {SeedConfidence::moderate, "moderate", "Moderate evidence"},
    {SeedConfidence::tentative, "tentative", "Tentative"},
});

QString evidenceSummaryLine(const DemandExplanations& explanations) {
  return fmt("{} across {} of the past 30.", formatCount(explanations.sessionTotal, "session"),
             formatCount(explanations.dayCount, "day"));
}

Widget evidenceRow(const DerailerFinding& finding, bool selected, Callback onTap, const Theme& theme) {
  const Widget mark = selected ? Glyph{Icon::check, 14, theme.accent} : Glyph{Icon::sparkles, 14, theme.inkTertiary};
  const Widget words = Column{.gap = 2}({
      Text{kDerailers.label(finding.subject), theme.text.labelMedium.withWeight(600)},
      Text{finding.text + " · " + kConfidences.label(finding.confidence), theme.text.bodySmall},
  });
  return Row{.gap = 8, .cross = Cross::start}({mark | padding({.top = 2}), words | expanded()}) | padding(4, 6) |
         Pressable{.onPressed = std::move(onTap), .role = Role::checkbox, .checked = selected};
}

class DerailerQuestionState final : public State<DerailerQuestion> {
  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    const Widgets chips = each(kDerailers.values(), [this](TaviDerailer derailer) { return chip(derailer); });
    return Column{.gap = 10}({
               Wrap{.gap = 8, .runGap = 8, .children = chips},
               suggestions(theme),
               unseen(theme),
           }) |
           SheetQuestion{"Anything get in the way?"};
  }

  Widget chip(TaviDerailer derailer) const {
    const bool isSuggested = containsValue(mapped(widget().explanations.findings, &DerailerFinding::subject), derailer);
    return Chip{.label = kDerailers.label(derailer),
                .icon = isSuggested ? std::optional(Icon::sparkles) : std::nullopt,
                .selected = isSelected(derailer),
                .onPressed = toggle(derailer)};
  }

  Widget suggestions(const Theme& theme) const {
    const DemandExplanations& explanations = widget().explanations;
    if (explanations.findings.empty()) return {};
    return Column{}({
        Text{"Your last 30 days point at these. Nothing is filled in for you. " + evidenceSummaryLine(explanations),
             theme.text.bodySmall},
        Gap{8},
        each(explanations.findings,
             [&](const DerailerFinding& finding) {
               return evidenceRow(finding, isSelected(finding.subject), toggle(finding.subject), theme);
             }),
    });
  }

  Widget unseen(const Theme& theme) {
    const UnobservedDerailers& unobserved = widget().explanations.unobserved;
    if (unobserved.empty()) return {};
    const Widget disclosure = Row{.gap = 9, .shrink = true}({
                                  Glyph{unseenExpanded_ ? Icon::chevronDown : Icon::chevronRight, 11},
                                  Text{fmt("{} things Tavi can't see", unobserved.size()), theme.text.bodySmall},
                              }) |
                              padding(6, 3) |
                              Pressable{.onPressed = [this] { set(unseenExpanded_, !unseenExpanded_); }};
    const auto reason = [&](const auto& entry) {
      return Text{kDerailers.label(entry.first) + " · " + entry.second, theme.text.bodySmall} | padding({.left = 26});
    };
    return Column{.gap = 4}({disclosure, when(unseenExpanded_, each(unobserved, reason))});
  }

  bool isSelected(TaviDerailer derailer) const { return containsValue(widget().selected, derailer); }
  Callback toggle(TaviDerailer derailer) const { return std::bind_front(widget().onToggle, derailer); }

  bool unseenExpanded_ = false;
};

}  // namespace

StatePtr DerailerQuestion::createState() { return std::make_unique<DerailerQuestionState>(); }

}  // namespace tavi
