#include "app/design/design.h"
#include "app/design/film_styles.h"
#include "app/design/reveal/day_strip.h"
#include "app/readings/patterns/reveal/asked_days.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/past_days/beat_ask_card.h"
#include "app/screens/past_days/import_walk.h"
#include "app/screens/reveal/reveal_film_parts.h"
#include "app/screens/reveal/reveal_scenes.h"
#include "app/state/check_in_state.h"
#include "app/state/history_state.h"
#include "app/state/import_walk_state.h"
#include "app/state/state_areas.h"

namespace tavi {
namespace {

constexpr Duration kAskedDaySwitch = 240ms;

// The film's days, the asked one marked; nothing for a day outside them.
Widget askedDayStrip(const RevealFacts& facts, Date day) {
  if (day < facts.window.start || day > facts.window.end) return {};
  return CustomPaint{.height = 84,
                     .painter =
                         DaySessionsStripPainter{
                             .sessionsByDay = std::make_shared<const std::map<Date, int>>(facts.sessionsByDay),
                             .editOnlyDays = std::make_shared<const std::set<Date>>(facts.editOnlyDays),
                             .firstDay = facts.window.start,
                             .lastDay = facts.window.end,
                             .highlightDay = day,
                             .markAt = walkStripPosition(facts.window.start, facts.window.end, day)}} |
         padding({.top = 20}) | key("reveal-asked-day-strip");
}

}  // namespace

QString askedDaysPhrase(std::size_t n) {
  if (n >= 1 && n <= 3) return capitalizeFirst(formatCount(std::int64_t(n), "day", CountStyle::word));
  return formatCount(std::int64_t(n), "day");
}

bool AskedDaysWalk::firstMoodPoint(StateAreas& controller) {
  if (!firstMoodPoint_) {
    firstMoodPoint_ = std::ranges::none_of(controller.checkIns().earliestFirst(),
                                           [](const CheckIn& checkIn) { return checkIn.moodPoint().has_value(); });
  }
  return *firstMoodPoint_;
}

const ImportBeat* AskedDaysWalk::onView(const QString& id) const {
  if (done() || days_[index_].walkId() != id) return nullptr;
  return &days_[index_];
}

bool AskedDaysWalk::answer(Context& context, StateAreas& controller, const QString& id, MoodPoint point) {
  const ImportBeat* beat = onView(id);
  if (!beat) return false;
  const auto added = controller.checkIns().addRetrospectiveCheckIn(beat->anchorDate(), point);
  if (!added) {
    reportIfFailed(context, Result<>(added.error()));
    return false;
  }
  return settle(context, controller, id, *added ? ImportWalkOutcome::recorded : ImportWalkOutcome::skipped);
}

bool AskedDaysWalk::settle(Context& context, StateAreas& controller, const QString& id, ImportWalkOutcome outcome) {
  const ImportBeat* beat = onView(id);
  if (!beat) return false;
  const Result<> stored = controller.importWalk().saveImportWalkAnswer(
      {.beatId = id, .day = beat->anchorDate(), .outcome = outcome, .answeredAt = controller.clock().now()});
  if (!stored) {
    reportIfFailed(context, stored);
    return false;
  }
  ++index_;
  return true;
}

Widget RevealAskedDaysScene::build(Context& context) const {
  const FilmStyles& film = filmStyles();
  const std::size_t n = days->size();
  if (index >= n) {
    return Column{}({
               Heading{"You told us about " + askedDaysPhrase(n).toLower() + ".", film.heading},
               Gap{22},
               filmContinueButton(onContinue),
           }) |
           maxWidth(760) | padding({.left = 56, .top = 40, .right = 56, .bottom = 44}) | aligned(Alignment::left) |
           ScrollView{.fillViewport = true} | key("reveal-asked-days");
  }
  const ImportBeat beat = (*days)[index];
  const ImportedHistory& history = TaviControllerScope::read(context).history().importedHistory();
  const AskedDayHeader header =
      buildAskedDayHeader(beat, history.sessions(), *busyDays, namesShown ? &facts->constellation : nullptr);
  const QString id = beat.walkId();
  const Widget day =
      Column{}({
          Text{header.label, film.dayLabel},
          Gap{8},
          Text{header.summary, film.body.with({.color = sceneInk})},
          Gap{20},
          Text{"How did that feel? Honestly, where were you at?", film.question},
          Gap{12},
          BeatAskCard{.beat = beat,
                      .onAnswer = [onAnswer = onAnswer, id](MoodPoint point) { onAnswer(id, point); },
                      .onNoMemory = [onSettle = onSettle, id] { onSettle(id, ImportWalkOutcome::noMemory); },
                      .onSkip = [onSettle = onSettle, id] { onSettle(id, ImportWalkOutcome::skipped); },
                      .showHeader = false,
                      .showLegend = firstMoodPoint} |
              key("film-stop-" + id),
          Gap{14},
          Text{header.note, film.aside},
      }) |
      key("asked-day-" + id);
  return Column{.cross = Cross::stretch}({
             Heading{askedDaysPhrase(n) + " from your record. How did " + forCount(std::int64_t(n), "it", "each one") +
                         " feel?",
                     film.heading},
             askedDayStrip(*facts, beat.anchorDate()),
             Gap{22},
             CrossFade{
                 .id = id, .duration = context.reducedMotion() ? Duration::zero() : kAskedDaySwitch, .child = day},
         }) |
         maxWidth(760) | padding({.left = 56, .top = 40, .right = 56, .bottom = 44}) | aligned(Alignment::left) |
         ScrollView{.fillViewport = true} | key("reveal-asked-days");
}

}  // namespace tavi
