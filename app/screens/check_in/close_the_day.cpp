#include "app/screens/check_in/close_the_day.h"

#include "app/design/design.h"
#include "app/design/widgets/trimmed_length_limit.h"
#include "app/screens/check_in/choice_pill.h"
#include "app/screens/check_in/hinted_title.h"

namespace tavi {
namespace {

// What changed and what carries on are one line each, as the morning's intention is.
constexpr int kLineLength = 160;

constexpr std::array<std::pair<DayLandingAnswer, const char*>, 4> kAnswerLabels{{
    {DayLandingAnswer::landed, "Done"},
    {DayLandingAnswer::partly, "Partly"},
    {DayLandingAnswer::notToday, "Not today"},
    {DayLandingAnswer::changed, "I changed it"},
}};

QString questionAboutTomorrow(WorkLoadType type) {
  switch (type) {
    case WorkLoadType::lowConfidence:
      return "Is there a change from today worth walking through with someone before it settles?";
    case WorkLoadType::ambiguousGoal:
      return "Would tomorrow be easier to close if it started with one line about what would make it count?";
    case WorkLoadType::excessiveChecking:
      return "Today was mostly checking. Is there a point where the next piece is done enough to stop looking at it?";
    case WorkLoadType::fragmentation:
      return "Today came in short pieces. Is there one stretch tomorrow you could keep clear?";
  }
  return {};
}

// The goal is quoted as set "this morning" only when it was: one set after lunch says so.
QString goalSetWhen(const std::optional<DateTime>& at) {
  constexpr int kNoon = 12;
  constexpr int kEvening = 17;
  const int hour = at ? at->toLocal().hour() : 0;
  if (hour < kNoon) return "This morning: ";
  return hour < kEvening ? "This afternoon: " : "This evening: ";
}

Widget factLines(const std::vector<DayActivityLine>& facts, const Theme& theme) {
  // The lines hold sessions and verification runs only: a day with check-ins but no sessions has been recorded.
  if (facts.empty()) {
    return Text{"No sessions or verification runs were recorded on this Mac today.", {.size = theme.type.compactBody}};
  }
  const auto line = [&](const DayActivityLine& fact) {
    return Row{.cross = Cross::baseline}({
        Text{formatHourMinute(fact.at), theme.monoLabel()} | width(48),
        Text{fact.text, {.size = theme.type.compactBody, .height = 1.4, .color = theme.ink}} | expanded(),
    });
  };
  return Column{.gap = 4, .children = each(facts, line)};
}

class CloseTheDayState final : public State<CloseTheDay> {
  void init() override {
    listen(carry_, [this] { noteAnswering(); });
    if (widget().scrollsIntoView) afterFrame([this] { context().ensureVisible({.duration = 250ms}); });
  }

  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    context.watch(carry_);
    context.watch(changedTo_);
    return Column{}({
               HintedTitle{.title = "Closing the day", .size = theme.type.cardTitle},
               Gap{10},
               Text{goalSetWhen(widget().goalSetAt) + widget().morningGoal, {.size = theme.type.compactBody}},
               Gap{10},
               factLines(widget().dayFacts, theme),
               Gap{8},
               DayProjectNote{},
               Gap{16},
               HintedTitle{"Did it get done?"},
               Gap{8},
               answerPills(),
               followUp() | padding({.top = 14}),
               Gap{16},
               carryQuestion(),
               when(widget().workLoadType,
                    [&theme](WorkLoadType type) {
                      return Text{questionAboutTomorrow(type), {.size = theme.type.caption, .italic = true}} |
                             padding({.top = 14});
                    }),
               when(!failure_.isEmpty(), ErrorLine{failure_} | padding({.top = 14})),
               Gap{14},
               buttons(),
           }) |
           padding(20) | SurfaceCard{.border = Border{theme.line}};
  }

  Widget answerPills() {
    const auto pill = [this](const auto& option) {
      const DayLandingAnswer answer = option.first;
      return ChoicePill{.label = option.second,
                        .selected = answer_ == answer,
                        .onTap = [this, answer] { choose(answer); },
                        .single = true} |
             key("landing-" + kDayLandingAnswers.id(answer));
    };
    return Wrap{.gap = 8, .runGap = 8, .children = each(kAnswerLabels, pill)} | RadioGroup{};
  }

  Widget followUp() {
    if (answer_ == DayLandingAnswer::changed) {
      const QString question = "What's it now?";
      return Column{.gap = 6}({
          HintedTitle{question, "optional"},
          TextField{.controller = &changedTo_,
                    .name = question,
                    .helper = lengthCounter(changedTo_.text(), kLineLength),
                    .maxLines = 2,
                    .maxLength = kLineLength} |
              key("landing-changed-to"),
      });
    }
    if (answer_ != DayLandingAnswer::partly && answer_ != DayLandingAnswer::notToday) return {};
    const auto pill = [this](TookItCause cause) {
      return ChoicePill{kTookItCauses.label(cause), containsValue(causes_, cause),
                        [this, cause] { set(causes_, toggled(causes_, cause)); }} |
             key("took-it-" + kTookItCauses.id(cause));
    };
    return Column{.gap = 8}({
        HintedTitle{"What got in the way?", "pick any, or none"},
        Wrap{.gap = 8, .runGap = 8, .children = each(kTookItCauses.values(), pill)},
    });
  }

  Widget carryQuestion() {
    const QString question = "Anything to carry to tomorrow?";
    return Column{}({
        HintedTitle{question},
        Gap{4},
        Text{"Leave it blank if today is finished.", {.size = Theme::of(context()).type.caption}},
        Gap{12},
        TextField{.controller = &carry_,
                  .name = question,
                  .hint = "e.g. Retry the migration against a clean database",
                  .helper = lengthCounter(carry_.text(), kLineLength),
                  .maxLines = 2,
                  .maxLength = kLineLength,
                  .onSubmitted = [this] { close(); }} |
            key("landing-carry"),
    });
  }

  Widget buttons() {
    return Wrap{.gap = 8, .runGap = 8}({
        FilledButton{.label = "Close the day", .onPressed = [this] { close(); }},
        when(widget().onExploreWhy, TextButton{.label = "Explore why", .onPressed = widget().onExploreWhy}),
        TextButton{.label = "Not now", .onPressed = widget().onNotNow},
    });
  }

  void choose(DayLandingAnswer answer) {
    set(answer_, toggled(answer_, answer));
    noteAnswering();
  }

  void noteAnswering() const {
    if (widget().onAnswering) widget().onAnswering();
  }

  // What was entered under another answer stays in the panel, and out of the record.
  std::optional<LandingAnswer> landing() const {
    if (!answer_) return std::nullopt;
    if (answer_ == DayLandingAnswer::landed) return LandingAnswer{*answer_};
    if (answer_ == DayLandingAnswer::changed) return LandingAnswer{*answer_, {}, trim(changedTo_.text())};
    return LandingAnswer{*answer_, causes_};
  }

  void close() {
    if (closed_) return;
    const Result<> stored = widget().onClose(trim(carry_.text()), landing());
    closed_ = stored.ok();
    set(failure_, stored ? "" : "The day was not closed. " + stored.error().message);
  }

  std::optional<DayLandingAnswer> answer_;
  std::vector<TookItCause> causes_;
  TextController changedTo_;
  TextController carry_;
  bool closed_ = false;
  QString failure_;
};

}  // namespace

Widget DayProjectNote::build(Context& context) const {
  return Row{.gap = 4, .shrink = true}({
      Text{"No project is recorded against the day.",
           {.size = Theme::type.compactBody, .color = Theme::of(context).inkSecondary}} |
          flexible(),
      EmptyStateExplainer{"The work record carries which project each day was in only where a collector was watching "
                          "at the time. These days carry none."},
  });
}

StatePtr CloseTheDay::createState() { return std::make_unique<CloseTheDayState>(); }

}  // namespace tavi
