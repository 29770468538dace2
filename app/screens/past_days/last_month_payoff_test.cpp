#include "app/screens/past_days/last_month_payoff.h"

#include "app/import/testing/history_builder.h"
#include "app/model/testing/check_in_builder.h"
#include "app/screens/common/testing/services_rig.h"
#include "app/state/state_areas.h"
#include "base/testing/testing.h"
#include "base/wording.h"

namespace tavi {
namespace {

const DateTime kNow = DateTime::local(2025, 3, 5, 12);

// A month of light days with five heavy ones in the middle, which stand clear as its heaviest run.
std::shared_ptr<const ImportedHistory> monthWithAHeavyRun(Date lastDay) {
  std::vector<HistoricalSession> sessions;
  for (int back = 0; back < 30; ++back) {
    const bool heavy = back >= 10 && back < 15;
    for (int i = 0; i < (heavy ? 6 : 1); ++i) {
      sessions.push_back(sessionOf({.start = lastDay.plusDays(-back).at(8 + 2 * i),
                                    .minutes = heavy ? 90 : 30,
                                    .prompts = heavy ? 30 + back : 4}));
    }
  }
  return historyOf(sessions);
}

// Starts the walk and its payoff over the given days, as the film's end does.
struct WalkDoor {
  std::vector<ImportBeat> days;
  int* finished = nullptr;

  static StatePtr createState();
};

class WalkDoorState final : public State<WalkDoor> {
  Widget build(Context&) override {
    return TextButton{.label = "Walk", .onPressed = [this] {
                        tasks().start([this]() -> Task<> {
                          co_await startImportWalk(context(), TaviControllerScope::read(context()), widget().days);
                          ++*widget().finished;
                        });
                      }};
  }
};

StatePtr WalkDoor::createState() { return std::make_unique<WalkDoorState>(); }

class LastMonthPayoff : public testing::Test {
 protected:
  LastMonthPayoff() {
    rig.onboard();
    rig.useHistory(monthWithAHeavyRun(today.plusDays(-1)));
  }

  void skipEach(UiDriver& ui) {
    ui.tap("Start the walk");
    ui.settle();
    while (ui.has("Skip this one")) {
      ui.tap("Skip this one");
      ui.settle();
    }
  }

  ServicesRig rig{kNow};
  const Date today = kNow.localDate();
  int finished = 0;
};

TEST_F(LastMonthPayoff, FollowsTheWalkAndWalksOnceMoreOverTheHeavyDaysItAsksAbout) {
  const LastMonthShape& shape = rig->recordReadings().lastMonthShape();
  ASSERT_TRUE(shape.isWorthOffering());
  ASSERT_TRUE(shape.heaviestStretch);
  ASSERT_EQ(shape.askDays.size(), 2u);
  for (const ImportBeat& day : shape.askDays) EXPECT_TRUE(shape.heaviestStretch->days.contains(day.anchorDate()));

  UiDriver ui = rig.show(
      WalkDoor{{{.kind = ImportBeatKind::typicalDay, .day = today.plusDays(-3), .sentence = "A day."}}, &finished},
      {1100, 1000});
  ui.tap("Walk");
  ui.settle();
  skipEach(ui);
  ASSERT_TRUE(ui.has("See your year"));
  ui.tap("See your year");
  ui.settle();
  ASSERT_TRUE(ui.has(byKey("last-month")));
  EXPECT_TRUE(ui.has(byTextPart("How busy your last month was")));
  EXPECT_TRUE(ui.has(byTextPart(fmt("The heaviest run was {}", formatDayMonth(shape.heaviestStretch->days.start)))));
  EXPECT_TRUE(ui.has("TWO DAYS OF THAT RUN HAVE NO ANSWER YET"));
  EXPECT_TRUE(ui.has(shape.askDays[0].sentence));
  ui.tap("Answer them");
  ui.settle();
  EXPECT_TRUE(ui.has(byTextPart("2 moments in it are unusual")));
  skipEach(ui);
  ui.tap("See your year");
  ui.settle();
  // The walk answered those days, if only by skipping them, so the second payoff asks nothing more.
  ASSERT_TRUE(ui.has(byKey("last-month-done")));
  EXPECT_EQ(finished, 0);
  ui.tap(byKey("last-month-done"));
  ui.settle();
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(ui.has(byKey("last-month")));
  EXPECT_EQ(rig->importWalk().importWalkAnswers().size(), 3u);
}

TEST_F(LastMonthPayoff, NeitherFollowsAStoppedWalkNorShowsAMonthTooThinToTell) {
  UiDriver ui = rig.show(
      WalkDoor{{{.kind = ImportBeatKind::typicalDay, .day = today.plusDays(-3), .sentence = "A day."}}, &finished});
  ui.tap("Walk");
  ui.settle();
  ui.tap("Don't ask again");
  ui.settle();
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(ui.has(byKey("last-month")));

  rig.useHistory(historyOf({sessionOf({.start = today.plusDays(-2).at(9), .minutes = 40})}));
  EXPECT_FALSE(rig->recordReadings().lastMonthShape().isWorthOffering());
}

TEST_F(LastMonthPayoff, SaysHowTheDaysWentOnceTheAnswersModelThem) {
  // Answers that rise and fall with the month's load: the busy days went worse.
  std::vector<CheckIn> answers;
  for (int back = 1; back < 30; back += 2) {
    const bool heavy = back >= 10 && back < 15;
    answers.push_back(
        checkInAt(today.plusDays(-back).midnight()).rated(heavy ? 1 : 4 + back % 2).retrospective().build());
  }
  rig.storeCheckIns(answers);
  const LastMonthShape& shape = rig->recordReadings().lastMonthShape();
  ASSERT_FALSE(shape.fit.bands.empty());
  auto held = std::make_shared<const LastMonthShape>(shape);
  UiDriver ui = rig.show(LastMonthPayoffView{.shape = held, .onClose = [](std::vector<ImportBeat>) {}}, {1100, 1000});
  EXPECT_TRUE(ui.has(byTextPart("modelled from your")));
  EXPECT_TRUE(ui.has(byTextPart("out of 5 for you")));
  EXPECT_TRUE(ui.has("Best work"));
  rig.saveScreenshots("last-month-payoff-modelled", LastMonthPayoffView{held, [](std::vector<ImportBeat>) {}});
  auto unmodelled = std::make_shared<LastMonthShape>(shape);
  unmodelled->fit = {};
  unmodelled->expectation.reset();
  unmodelled->answeredDays.clear();
  rig.saveScreenshots("last-month-payoff", LastMonthPayoffView{unmodelled, [](std::vector<ImportBeat>) {}});
}

}  // namespace
}  // namespace tavi
