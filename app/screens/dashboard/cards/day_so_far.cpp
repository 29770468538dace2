#include "app/screens/dashboard/cards/day_so_far.h"

#include "app/design/design.h"
#include "app/state/check_in_state.h"
#include "app/state/state_areas.h"

namespace tavi {
namespace {

struct Scale {
  const char* label;
  const char* low;
  const char* high;
};

constexpr Scale kConfidence{"Confidence in the work you've accepted today", "Not sure", "Solid"};
constexpr Scale kClarity{"Clarity about where things stand", "Foggy", "Clear"};

Widget scale(const Theme& theme, const Scale& scale, std::optional<int> value, std::function<void(int)> onChanged) {
  std::vector<ChoiceChip> chips;
  for (int step = 1; step <= 5; ++step) chips.push_back({QString::number(step)});
  const TextStyle ends{.size = theme.type.note, .color = theme.inkSecondary};
  return Column{.cross = Cross::stretch}({
      Text{scale.label, {.size = theme.type.compactBody, .color = theme.inkSecondary}},
      Gap{6},
      ChoiceChips{.options = chips,
                  .selected = value ? std::optional(*value - 1) : std::nullopt,
                  .onChanged =
                      [onChanged](std::optional<int> chosen) {
                        if (chosen) onChanged(*chosen + 1);
                      }},
      Gap{2},
      Row{.justify = Justify::spaceBetween}({Text{scale.low, ends}, Text{scale.high, ends}}),
  });
}

class DaySoFarCheckState final : public State<DaySoFarCheck> {
  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    const bool answered = confidence_ && clarity_;
    return Column{}({
               Eyebrow{"THE DAY SO FAR"},
               Gap{10},
               Heading{"How's today's work sitting with you?",
                       {.size = theme.type.cardTitle, .weight = 600, .color = theme.ink}},
               Gap{14},
               scale(theme, kConfidence, confidence_, [this](int value) { set(confidence_, value); }) |
                   key("day-so-far-confidence"),
               Gap{16},
               scale(theme, kClarity, clarity_, [this](int value) { set(clarity_, value); }) |
                   key("day-so-far-clarity"),
               Gap{16},
               Wrap{.gap = 8, .runGap = 8}(
                   {FilledButton{
                        .label = "Submit",
                        .onPressed =
                            [this] { set(failure_, notSavedMessage(widget().onSubmit(*confidence_, *clarity_))); },
                        .enabled = answered},
                    TextButton{
                        .label = "Not now",
                        .onPressed = [this] { set(failure_, notSavedMessage(widget().onDismiss(), "Your choice")); }}}),
               when(!failure_.isEmpty(), [&] { return ErrorLine{failure_} | padding({.top = 10}); }),
           }) |
           padding(20) | SurfaceCard{};
  }

  std::optional<int> confidence_;
  std::optional<int> clarity_;
  QString failure_;
};

struct DayAppraisalWalk {
  StateAreas& controller;
  std::vector<Date> days;
  std::function<void(int)> close;

  static StatePtr createState();
};

class DayAppraisalWalkState final : public State<DayAppraisalWalk> {
  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    const Date day = widget().days[std::size_t(index_)];
    const auto answer = [this](StressPerception perception) -> Callback {
      return [this, perception] {
        const Result<bool> changed =
            widget().controller.checkIns().recordDayAppraisal(widget().days[std::size_t(index_)], perception);
        if (!changed) return reportIfFailed(this->context(), Result<>(changed.error()));
        if (*changed) ++answered_;
        moveOn();
      };
    };
    return Dialog{
        .title = "Challenge or threat",
        .child = Column{}({
            Text{fmt("Day {} of {}", index_ + 1, widget().days.size()), theme.monoLabel()},
            Gap{10},
            Text{fmt("{} {} {}", day.day(), monthName(day.month()), day.year()), theme.text.titleLarge},
            Gap{14},
            Heading{"How did you meet that day?", theme.text.titleMedium},
            Gap{4},
            Text{"Threat framing taxes recovery; challenge framing protects it.", theme.text.bodySmall},
            Gap{16},
            Row{.gap = 10}(
                {FilledButton{.label = "Challenge", .onPressed = answer(StressPerception::challenge)} | expanded(),
                 FilledButton{.label = "Threat", .onPressed = answer(StressPerception::threat)} | expanded()}),
        }),
        .actions = {TextButton{.label = "Skip this one", .onPressed = [this] { moveOn(); }},
                    TextButton{.label = "Stop", .onPressed = [this] { widget().close(answered_); }}},
    };
  }

  void moveOn() {
    if (index_ + 1 >= std::ssize(widget().days)) return widget().close(answered_);
    set(index_, index_ + 1);
  }

  int index_ = 0;
  int answered_ = 0;
};

StatePtr DayAppraisalWalk::createState() { return std::make_unique<DayAppraisalWalkState>(); }

}  // namespace

StatePtr DaySoFarCheck::createState() { return std::make_unique<DaySoFarCheckState>(); }

Task<int> showDayAppraisalWalk(Context& context, StateAreas& controller, std::vector<Date> days) {
  if (days.empty()) co_return 0;
  const auto answered = co_await showDialog<int>(
      context,
      [&controller, days](std::function<void(int)> close) { return DayAppraisalWalk{controller, days, close}; },
      {.dismissible = false, .label = "Challenge or threat"});
  co_return answered.value_or(0);
}

Widget AmbientPanelsNotice::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const QString text = fmt("State cards, zones and mood field · {} in {}. They fill in as you check in.",
                           formatCount(count, "check-in"), kDashboardRanges[range].phrase);
  return Row{.gap = 12}({Text{text, {.size = theme.type.caption, .color = theme.inkSecondary}} | expanded(),
                         TextButton{.label = "Show", .onPressed = onShow} | key("ambient-show")}) |
         padding({.left = 16, .top = 10, .right = 16, .bottom = 10}) | SurfaceCard{};
}

}  // namespace tavi
