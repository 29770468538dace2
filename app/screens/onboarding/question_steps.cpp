#include "app/screens/onboarding/question_steps.h"

#include "app/design/design.h"
#include "app/design/widgets/choice_card.h"
#include "app/readings/patterns/check_ins/insight_priority.h"
#include "app/screens/settings/inferred_rows.h"
#include "base/lists.h"

namespace tavi {
namespace {

template <class Value>
bool isChosen(const std::vector<Value>& answer, Value value) {
  return containsValue(answer, value);
}

template <class Value>
bool isChosen(const std::optional<Value>& answer, Value value) {
  return answer == value;
}

template <class Value>
void toggle(std::vector<Value>& answer, Value value) {
  if (std::erase(answer, value) == 0) answer.push_back(value);
}

template <class Value>
void toggle(std::optional<Value>& answer, Value value) {
  answer = answer == value ? std::nullopt : std::optional(value);
}

// One field of the model as a column of cards: any number of them for a list, at most one otherwise.
template <class Field, class Table, class Hint>
Widget question(const QString& heading, Field StartingModel::* field, const Table& options, Hint hintFor,
                const StartingModel& answers, const AnswersHandler& onChanged) {
  const auto card = [&](const auto& option) {
    StartingModel toggled = answers;
    toggle(toggled.*field, option.value);
    return ChoiceCard{.label = option.label,
                      .description = hintFor(option.value),
                      .chosen = isChosen(answers.*field, option.value),
                      .onTap = std::bind_front(onChanged, toggled),
                      .compact = true,
                      .multiple = std::ranges::range<Field>};
  };
  return Column{.gap = 6, .cross = Cross::stretch}({
             Eyebrow{heading} | padding({.bottom = 4}),
             each(options, card),
         }) |
         RadioGroup{} | Semantics{heading};
}

template <class Subject>
auto hintFrom(const std::optional<ProfileFinding<Subject>>& finding) {
  return [&finding](Subject subject) { return finding && finding->subject == subject ? finding->text : QString(); };
}

Widget sideBySide(Widget left, Widget right) {
  return Row{.gap = 20, .cross = Cross::start}({
      std::move(left) | expanded(),
      std::move(right) | expanded(),
  });
}

Widget settingLine(Icon icon, const QString& name, const QString& value, const Theme& theme) {
  return Row{.gap = 14}({
      Glyph{icon, 18, theme.accent},
      Column{.gap = 2}({Eyebrow{name}, Text{value, {.color = theme.ink}}}) | expanded(),
  });
}

}  // namespace

Widget bestWorkStep(const StartingModel& answers, const HistoryProfileSummary& hints, const AnswersHandler& onChanged) {
  const auto noHint = [](BestWorkMarker) { return QString(); };
  const auto evidence = [&](TaviDerailer derailer) { return evidenceFor(hints, derailer); };
  return sideBySide(
      question("YOUR BEST WORK HAS", &StartingModel::bestWorkMarkers, kBestWorkMarkers, noHint, answers, onChanged),
      question("WHAT GETS IN THE WAY", &StartingModel::primaryDerailers, kDerailers, evidence, answers, onChanged));
}

Widget intentionStep(const StartingModel& answers, const HistoryProfileSummary& hints,
                     const AnswersHandler& onChanged) {
  return sideBySide(question("YOU WANT TO", &StartingModel::currentIntention, kIntentions,
                             hintFrom(hints.intentionFinding), answers, onChanged),
                    question("WORTH PROTECTING", &StartingModel::protectionTarget, kProtectionTargets,
                             hintFrom(hints.protectionFinding), answers, onChanged));
}

Widget SummaryStep::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const TextStyle reading{.family = FontFamily::serif, .size = theme.type.reading, .height = 1.55, .color = theme.ink};
  return Column{.gap = 18, .cross = Cross::stretch}({
             Text{startingModelSummary(answers), reading},
             Divider{},
             settingLine(Icon::history, "HISTORY", historyLine, theme),
             settingLine(Icon::adjust, "INTERFERENCE", kInterferenceNotches[answers.interferenceLine().notch].title,
                         theme),
             settingLine(Icon::repeat, "REFLECTION", kReflectionCadences.label(answers.reflectionCadence), theme),
         }) |
         padding(24) | SurfaceCard{};
}

}  // namespace tavi
