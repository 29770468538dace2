#include "app/screens/past_days/import_walk.h"

#include "app/import/testing/history_builder.h"
#include "app/model/testing/check_in_builder.h"
#include "app/screens/common/testing/services_rig.h"
#include "app/screens/past_days/beat_ask_card.h"
#include "app/screens/timeline/model/check_in_mark.h"
#include "app/state/state_areas.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

const DateTime kNow = DateTime::local(2025, 3, 5, 12);

ImportBeat dayBeat(ImportBeatKind kind, Date day, QString sentence = "The heaviest day of the month.") {
  return {.kind = kind, .day = day, .sentence = std::move(sentence)};
}

// A month of sessions, so that the history is substantial and its facts reach the beats' days.
std::shared_ptr<const ImportedHistory> monthOfSessions(Date lastDay) {
  std::vector<HistoricalSession> sessions;
  for (int back = 0; back < 30; ++back) {
    for (int i = 0; i <= back % 3; ++i)
      sessions.push_back(sessionOf({.start = lastDay.plusDays(-back).at(9 + 2 * i), .minutes = 50}));
  }
  return historyOf(sessions);
}

TEST(ImportWalkTexts, DatesAndThePlaceAlongTheStrip) {
  const auto run = [](Date first, Date last) {
    return ImportBeat{.kind = ImportBeatKind::peakWeek, .run = DayRun{first, last}};
  };
  EXPECT_EQ(dashRange(dayBeat(ImportBeatKind::typicalDay, Date(2025, 3, 14))), "14 Mar 2025");
  EXPECT_EQ(dashRange(run(Date(2025, 3, 3), Date(2025, 3, 9))), "3–9 Mar 2025");
  EXPECT_EQ(dashRange(run(Date(2025, 2, 28), Date(2025, 3, 6))), "28 Feb – 6 Mar 2025");
  EXPECT_EQ(dashRange(run(Date(2024, 12, 29), Date(2025, 1, 4))), "29 Dec 2024 – 4 Jan 2025");
  EXPECT_EQ(dayBeat(ImportBeatKind::typicalDay, Date(2026, 11, 3)).walkId(), "typicalDay@2026-11-03");

  // Calendar days: the last Sunday of March is 23 hours long where the clocks go forward, and still one day.
  for (auto [first, last, day, at] : {std::tuple{Date(2025, 3, 29), Date(2025, 3, 31), Date(2025, 3, 30), 0.5},
                                      {Date(2025, 3, 29), Date(2025, 3, 31), Date(2025, 3, 31), 1.0},
                                      {Date(2025, 10, 25), Date(2025, 10, 27), Date(2025, 10, 26), 0.5},
                                      {Date(2025, 3, 5), Date(2025, 3, 5), Date(2025, 3, 5), 1.0}})
    EXPECT_EQ(walkStripPosition(first, last, day), at) << day.key();
}

TEST(BeatAskCard, AnswersOnceWithTheLastCellAndNotAfterItHasGoneOrAButtonSettledTheDay) {
  std::vector<MoodPoint> answers;
  int skips = 0;
  int gaps = 0;
  const auto card = [&] {
    return BeatAskCard{.beat = dayBeat(ImportBeatKind::heaviestDay, Date(2025, 3, 1)),
                       .onAnswer = [&](MoodPoint point) { answers.push_back(point); },
                       .onNoMemory = [&] { ++gaps; },
                       .onSkip = [&] { ++skips; }} |
           padding(20) | Box{.color = Color(0xFF020210)};
  };
  UiDriver ui(card(), {.size = {800, 700}});
  const QRectF map = ui.rectOf(byKey("beat-ask-map"));
  ASSERT_FALSE(map.isEmpty());
  ui.tapAt(map.center() - QPointF(60, 60));
  ui.pump(300ms);
  ui.tapAt(map.center() + QPointF(60, 60));
  ui.pump(600ms);
  EXPECT_TRUE(answers.empty());
  ui.pump(200ms);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_GT(answers.front().x, 16);

  // A button pressed while a cell waits settles the day alone.
  for (const char* button : {"Skip this one", "I don't remember"}) {
    ui.tapAt(map.center());
    ui.pump(300ms);
    ui.tap(button);
    ui.pump(1s);
    EXPECT_EQ(answers.size(), 1u) << button;
  }
  EXPECT_EQ(skips, 1);
  EXPECT_EQ(gaps, 1);

  ui.tapAt(map.center());
  ui.show(Gap{});
  ui.pump(1s);
  EXPECT_EQ(answers.size(), 1u);
}

class ImportWalk : public testing::Test {
 protected:
  ImportWalk() {
    rig.onboard();
    rig.useHistory(monthOfSessions(kNow.localDate().plusDays(-1)));
  }

  UiDriver showWalk(std::vector<ImportBeat> beats) {
    return rig.show(
        ImportWalkView{.beats = std::move(beats), .yearReady = [] { return false; }, .onClose = [this] { ++closed; }},
        {1100, 1100});
  }

  void tapCell(UiDriver& ui) {
    const QRectF map = ui.rectOf(byKey("mood-map"));
    ui.tapAt(map.center() + QPointF(40, -40));
    ui.pump(800ms);
    ui.settle();
  }

  ServicesRig rig{kNow};
  int closed = 0;
  const Date today = kNow.localDate();
};

TEST_F(ImportWalk, EachAnswerStoresOneCheckInRecordedLaterAndOneAnswer) {
  const std::vector<ImportBeat> beats{dayBeat(ImportBeatKind::heaviestDay, today.plusDays(-9)),
                                      dayBeat(ImportBeatKind::quietestDay, today.plusDays(-6), "A quiet one."),
                                      dayBeat(ImportBeatKind::typicalDay, today.plusDays(-3), "An ordinary day.")};
  rig.storeCheckIns(std::vector{checkInAt(today.plusDays(-6).at(15)).build()});
  UiDriver ui = showWalk(beats);
  EXPECT_TRUE(ui.has("Some of it stood out"));
  EXPECT_TRUE(ui.has(byTextPart("3 moments in it are unusual")));
  rig.saveScreenshots("import-walk-opening", ImportWalkView{beats, {}, [] {}});
  ui.tap("Start the walk");
  ui.settle();
  EXPECT_TRUE(ui.has("1 OF 3"));
  EXPECT_TRUE(ui.has(byKey("import-walk-strip")));
  rig.saveScreenshots("import-walk-step", ImportWalkView{beats, {}, [] {}}, {.prepare = [](UiDriver& shot) {
                        shot.tap("Start the walk");
                        shot.settle();
                      }});
  tapCell(ui);
  EXPECT_TRUE(ui.has("2 OF 3"));
  tapCell(ui);  // That day has a check-in already.
  ui.tap("I don't remember");
  ui.settle();
  EXPECT_TRUE(ui.has("That's the walk"));
  EXPECT_TRUE(ui.has("1 recorded, 1 left as a gap, 1 skipped."));
  EXPECT_TRUE(ui.has("One of those days already had a check-in on it, so it was left as it was."));
  EXPECT_TRUE(ui.has("It sits on your timeline on the day it belongs to, marked as recorded later."));
  ui.tap("Done");
  EXPECT_EQ(closed, 1);

  const auto check = [&](StateAreas& controller) {
    const auto onDay = controller.checkIns().onDay(today.plusDays(-9));
    ASSERT_EQ(onDay.size(), 1u);
    EXPECT_EQ(onDay.front().at, today.plusDays(-9).midnight());
    EXPECT_EQ(onDay.front().recordProvenance, CheckInRecordProvenance::retrospective);
    EXPECT_EQ(onDay.front().reportedAt->localDate(), today);
    EXPECT_TRUE(onDay.front().ratingIsDerived);
    EXPECT_TRUE(CheckInMark::fromCheckIn(onDay.front()).retrospective);
    EXPECT_EQ(controller.checkIns().onDay(today.plusDays(-6)).size(), 1u);
    const auto answers = controller.importWalk().importWalkAnswers();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].beatId, beats[0].walkId());
    EXPECT_EQ(answers[0].outcome, ImportWalkOutcome::recorded);
    EXPECT_EQ(answers[1].outcome, ImportWalkOutcome::skipped);
    EXPECT_EQ(answers[2].outcome, ImportWalkOutcome::noMemory);
  };
  check(rig.controller());
  rig.restart();
  check(rig.controller());
  // Answered, so never asked again.
  UiDriver again = showWalk(beats);
  EXPECT_TRUE(again.has("Nothing to walk through"));
}

TEST_F(ImportWalk, StoppingClosesTheWalkForGood) {
  const std::vector<ImportBeat> beats{dayBeat(ImportBeatKind::heaviestDay, today.plusDays(-9)),
                                      dayBeat(ImportBeatKind::typicalDay, today.plusDays(-2), "An ordinary day.")};
  ASSERT_FALSE(rig->importWalk().importBeats().empty());
  UiDriver ui = showWalk(beats);
  ui.tap("Start the walk");
  ui.settle();
  ui.tap("Skip this one");
  ui.settle();
  ui.tap("Stop the walk");
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(rig.store.settings().valueOf("tavi_import_walk_closed").isTrue());
  EXPECT_EQ(rig->importWalk().importWalkAnswers().size(), 1u);
  EXPECT_TRUE(rig->importWalk().importBeats().empty());
  rig.restart();
  EXPECT_TRUE(rig->importWalk().importBeats().empty());
}

TEST_F(ImportWalk, AStepOutsideTheHistoryAsksWithItsOwnHeaderAndWithTheGuide) {
  const std::vector<ImportBeat> beats{dayBeat(ImportBeatKind::calibrationDay, today.plusDays(-200), "Long ago.")};
  UiDriver ui = showWalk(beats);
  EXPECT_TRUE(ui.has(byTextPart("One moment in it is unusual")));
  ui.tap("Start the walk");
  ui.settle();
  EXPECT_TRUE(ui.has("1 OF 1"));
  EXPECT_FALSE(ui.has(byKey("import-walk-strip")));
  EXPECT_TRUE(ui.has("How did that feel? Honestly, where were you at?"));
  EXPECT_TRUE(ui.has("Up is energised, down is drained. Left is strained, right is clear."));
}

}  // namespace
}  // namespace tavi
