#include "app/screens/today/today_card.h"

#include "app/design/design.h"
#include "app/metrics/dayfacts/day_activity.h"
#include "app/screens/common/controller_scope.h"
#include "app/state/history_state.h"
#include "base/clock.h"

namespace tavi {
namespace {

// Its facts take git to read, so they are read again only for another intention or another history.
struct ProgressLine {
  SessionIntention intention;

  static StatePtr createState();
};

class ProgressLineState final : public State<ProgressLine> {
  void init() override {
    listen(history(), [this] {
      if (history().shared() != readUnder_) reload();
    });
    reload();
  }

  void didUpdate(const ProgressLine& previous) override {
    if (widget().intention != previous.intention) reload();
  }

  Widget build(Context& context) override {
    if (!facts_) return {};
    const StateAreas& controller = TaviControllerScope::read(context);
    context.watch(controller.clockDay());
    const DateTime now = controller.clock().now();
    const double size = Theme::of(context).type.compactBody;
    return when(sinceLine(*facts_, focus_, now, widget().intention.declaredAt), [size](const QString& line) {
      return Text{line, {.size = size}} | key("today-live-facts") | padding({.top = 6});
    });
  }

  void reload() {
    readUnder_ = history().shared();
    tasks().cancelAll();
    tasks().start(load(widget().intention));
  }

  Task<> load(SessionIntention intention) {
    DayFactsBuilder& builder = history().dayFactsBuilder();
    const auto focus = co_await builder.associateLine(intention.date, intention.declaredGoal, intention.declaredAt);
    set(facts_, co_await builder.factsForDay(intention.date));
    focus_ = focus;
  }

  HistoryState& history() const { return TaviControllerScope::read(context()).history(); }

  std::shared_ptr<const ImportedHistory> readUnder_;
  std::optional<DayFacts> facts_;
  std::optional<DayAssociation> focus_;
};

StatePtr ProgressLine::createState() { return std::make_unique<ProgressLineState>(); }

}  // namespace

Widget TodayCard::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  return Column{}({
             Eyebrow{"TODAY"},
             Gap{10},
             // However long the goal, the heading keeps to two lines; "Change it" shows it whole.
             Text{.text = intention.declaredGoal, .style = theme.text.titleMedium, .maxLines = 2} | key("today-goal"),
             ProgressLine{intention},
             Gap{10},
             Text{intention.roomFor.value_or("Nothing else set."), {.size = theme.type.compactBody}},
             Gap{14},
             Wrap{.gap = 8, .runGap = 8}({
                 OutlinedButton{.label = "Change it", .onPressed = onChange, .color = theme.ink},
                 OutlinedButton{.label = "Close the day", .onPressed = onCloseTheDay, .color = theme.ink} |
                     key("today-close-the-day"),
             }),
         }) |
         padding(20) | SurfaceCard{};
}

}  // namespace tavi
