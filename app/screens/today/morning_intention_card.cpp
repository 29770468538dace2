#include "app/screens/today/morning_intention_card.h"

#include "app/design/design.h"
#include "app/screens/check_in/hinted_title.h"

namespace tavi {
namespace {

constexpr char kGoalQuestion[] = "What do you want to get done today?";
constexpr char kRoomForQuestion[] = "Anything else?";

Widget footnote(const QString& line, const Callback& onTap, const Theme& theme) {
  if (!onTap) return Text{line, {.size = theme.type.caption}};
  return Text{line, {.size = theme.type.caption, .underline = true}} |
         Pressable{.onPressed = onTap, .wash = Color::transparent, .role = Role::link};
}

class MorningIntentionCardState final : public State<MorningIntentionCard> {
  void init() override {
    goal_.setText(widget().initialGoal);
    roomFor_.setText(widget().roomFor);
    carriedActive_ = widget().fromYesterday;
  }

  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    return Column{}({
               Eyebrow{"TODAY"},
               Gap{10},
               HintedTitle{.title = kGoalQuestion, .size = theme.type.cardTitle},
               Gap{2},
               Text{"Start with one thing. Add another if you like.", {.size = theme.type.compactBody}},
               Gap{10},
               goalField(),
               when(carriedActive_,
                    Text{"From yesterday", theme.monoLabel()} | key("intention-from-yesterday") | padding({.top = 6})),
               Gap{14},
               HintedTitle{.title = kRoomForQuestion, .hint = "optional", .size = theme.type.compactBody},
               Gap{6},
               field(roomFor_, kRoomForQuestion, "e.g. Reply to the review comments") | key("intention-room-for"),
               when(!failure_.isEmpty(), ErrorLine{failure_} | padding({.top = 14})),
               Gap{14},
               Wrap{.gap = 8, .runGap = 8}({
                   FilledButton{.label = "Start my day", .onPressed = [this] { submit(); }},
                   TextButton{.label = "Skip today", .onPressed = widget().onDismiss},
               }),
               when(widget().stillOpenLine,
                    [this, &theme](const QString& line) {
                      return footnote(line, widget().onOpenYesterday, theme) | key("intention-footnote") |
                             padding({.top = 14});
                    }),
           }) |
           padding(20) | SurfaceCard{};
  }

  TextField field(TextController& text, const QString& name, const QString& hint) {
    return {.controller = &text, .name = name, .hint = hint, .maxLines = 2, .onSubmitted = [this] { submit(); }};
  }

  Widget goalField() {
    TextField goal = field(goal_, kGoalQuestion, "e.g. Ship the auth-path change, reviewed and merged");
    goal.autofocus = widget().autofocus;
    goal.focus = &goalFocus_;
    goal.trailing = when(carriedActive_, IconButton{.icon = Icon::close,
                                                    .tooltip = "Clear",
                                                    .onPressed = [this] { clearCarried(); },
                                                    .size = 14,
                                                    .padding = 3} |
                                             key("intention-clear-carried"));
    return goal | key("intention-goal");
  }

  void clearCarried() {
    goal_.clear();
    goalFocus_.requestFocus();
    set(carriedActive_, false);
  }

  void submit() {
    const auto goal = nonBlank(goal_.text());
    if (!goal) return goalFocus_.requestFocus();
    const Result<> stored = widget().onSave(*goal, nonBlank(roomFor_.text()));
    set(failure_, stored ? "" : "This was not saved. " + stored.error().message);
  }

  TextController goal_;
  TextController roomFor_;
  FocusHandle goalFocus_;
  bool carriedActive_ = false;
  QString failure_;
};

}  // namespace

StatePtr MorningIntentionCard::createState() { return std::make_unique<MorningIntentionCardState>(); }

}  // namespace tavi
