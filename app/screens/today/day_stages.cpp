#include "app/screens/today/day_stages.h"

#include "app/design/design.h"
#include "app/metrics/dayfacts/day_activity.h"
#include "app/screens/check_in/close_the_day.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/today/morning_intention_card.h"
#include "app/screens/today/today_card.h"
#include "app/screens/today/todays_check_ins.h"
#include "app/state/day_state.h"
#include "app/state/history_state.h"

namespace tavi {
namespace {

using ActivityLines = std::vector<DayActivityLine>;

// The day's goal, unless the user said that it got done.
std::optional<QString> unfinishedGoalOf(Date day, const DayState& days) {
  const SessionIntention* const intention = days.intentionFor(day);
  const DayLanding* const landing = days.landingFor(day);
  if (!intention || (landing && landing->answer == DayLandingAnswer::landed)) return std::nullopt;
  return nonBlank(intention->declaredGoal);
}

Task<ActivityLines> readActivityLines(DayFactsBuilder* builder, Date day) {
  co_return dayActivityLines(co_await builder->factsForDay(day));
}

Widget closedNote(const Theme& theme) {
  const Widget words = Column{.gap = 4}({
      Text{"Today is closed.", {.size = theme.type.cardTitle, .weight = 600, .color = theme.ink}},
      Text{"Your day is in the Timeline.", {.size = theme.type.compactBody}},
  });
  return Row{.gap = 16}({words | expanded(), Glyph{Icon::sunset, 24, theme.inkTertiary}}) | padding(20) | SurfaceCard{};
}

Widget nothingSet(Callback onSetSomething) {
  return Row{.gap = 12}({
             Text{"Nothing set for today."} | expanded(),
             TonalButton{.label = "Set something", .onPressed = std::move(onSetSomething)},
         }) |
         padding(20) | SurfaceCard{};
}

class DayStagesState final : public State<DayStages> {
  enum class Request { none, enterIntention, close };

  void init() override { didUpdate({}); }

  void didUpdate(const DayStages& previous) override {
    if (widget().openDayClose && !previous.openDayClose && request_ == Request::none) request_ = Request::close;
  }

  Widget build(Context& context) override {
    context.watch(days());
    context.watch(controller().clockDay());
    const Widget checkIns = TodaysCheckIns{widget().today, widget().onCheckIn} | key("check-ins-block");
    // A closed day keeps its check-ins in sight, and the way to add one more.
    if (days().shutdownRitualFor(widget().today)) {
      return Column{.gap = 20, .cross = Cross::stretch}({closedNote(Theme::of(context)), checkIns});
    }
    const SessionIntention* const intention = days().intentionFor(widget().today);
    const bool isClosing =
        intention && (request_ == Request::close || (request_ == Request::none && days().closeTheDayDue()));
    return Column{
        .gap = 20,
        .cross = Cross::stretch,
        .children = isClosing ? Widgets{checkIns, closing(*intention)} : Widgets{intentionCard(intention), checkIns}};
  }

  Widget intentionCard(const SessionIntention* intention) {
    const bool isEntering = request_ == Request::enterIntention;
    if (intention && isEntering) return editing(*intention) | key("intention-editing");
    if (intention) return TodayCard{*intention, asksFor(Request::enterIntention), asksFor(Request::close)};
    if (isEntering || days().morningIntentionDue()) return asking() | key("intention-asking");
    return nothingSet(asksFor(Request::enterIntention));
  }

  Widget asking() {
    const Date yesterday = widget().today.plusDays(-1);
    const auto carried = unfinishedGoalOf(yesterday, days());
    MorningIntentionCard card{.initialGoal = carried.value_or(""),
                              .fromYesterday = carried.has_value(),
                              .autofocus = request_ == Request::enterIntention,
                              .onSave = std::bind_front(&DayStagesState::saveIntention, this),
                              .onDismiss = [this] { settle(days().skipMorningIntentionToday()); }};
    if (carried && !days().shutdownRitualFor(yesterday)) {
      card.stillOpenLine = weekdayName(yesterday) + " is still open in the Timeline.";
      if (widget().onOpenDay) card.onOpenYesterday = std::bind_front(widget().onOpenDay, yesterday);
    }
    return card;
  }

  Widget editing(const SessionIntention& intention) {
    return MorningIntentionCard{.initialGoal = intention.declaredGoal,
                                .roomFor = intention.roomFor.value_or(""),
                                .autofocus = true,
                                .onSave = std::bind_front(&DayStagesState::saveIntention, this),
                                .onDismiss = asksFor(Request::none)};
  }

  Widget closing(const SessionIntention& intention) {
    return TaskBuilder<ActivityLines>{
        .id = "close-the-day",
        .load = std::bind_front(readActivityLines, &controller().history().dayFactsBuilder(), widget().today),
        .builder = [this, goal = intention.declaredGoal, setAt = intention.declaredAt](Context&,
                                                                                       const ActivityLines* facts) {
          return facts ? closingPanel({goal, *facts}, setAt) : Widget();
        }};
  }

  Widget closingPanel(const DayWalkThrough& day, DateTime goalSetAt) {
    const auto& onWalkThrough = widget().onWalkThrough;
    return CloseTheDay{.morningGoal = day.goal,
                       .goalSetAt = goalSetAt,
                       .dayFacts = day.facts,
                       .workLoadType = days().todaysWorkLoadType(),
                       .scrollsIntoView = request_ == Request::close,
                       .onClose = std::bind_front(&DayState::closeTheDay, &days()),
                       .onExploreWhy = onWalkThrough ? Callback(std::bind_front(onWalkThrough, day)) : nullptr,
                       .onNotNow = [this] { settle(days().skipCloseTheDayToday()); },
                       // From then on it stays, even when new work makes closing no longer due.
                       .onAnswering = asksFor(Request::close)};
  }

  Result<> saveIntention(const QString& goal, const std::optional<QString>& roomFor) {
    TAVI_TRY(days().saveMorningIntention(goal, roomFor));
    set(request_, Request::none);
    return {};
  }

  void settle(const Result<>& skipped) {
    set(request_, Request::none);
    reportIfFailed(context(), skipped);
  }

  Callback asksFor(Request request) {
    return [this, request] { set(request_, request); };
  }

  StateAreas& controller() const { return TaviControllerScope::read(context()); }
  DayState& days() const { return controller().days(); }

  Request request_ = Request::none;
};

}  // namespace

StatePtr DayStages::createState() { return std::make_unique<DayStagesState>(); }

}  // namespace tavi
