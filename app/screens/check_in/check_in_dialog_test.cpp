#include "app/screens/check_in/check_in_dialog.h"

#include "app/design/design.h"
#include "app/import/testing/history_builder.h"
#include "app/model/testing/check_in_builder.h"
#include "app/screens/common/testing/screen_rig.h"

namespace tavi {
namespace {

using Provenance = CheckInItemProvenance;
using testing::ElementsAre;

constexpr char kPressure[] = "How did the pressure read? (optional)";
constexpr char kAbsorption[] = "Did you lose track of time? (optional)";

Widget plainChat(const ReflectionHandoff& seed) { return Text{seed.prompt()}; }

class CheckInDialogTest : public testing::Test {
 protected:
  void open(BlockCheckInOptions options = {}) {
    result = showBlockCheckInSheet(ui.contextOf("page"), std::move(options));
    ui.settle();
  }

  void link() {
    rig->account().sessionStore.write(
        {{SessionKey::isLinked, "true"}, {SessionKey::token, "t"}, {SessionKey::identitySubject, "s"}});
  }

  void tapCell(MoodPoint cell) {
    ui.contextOf(byKey("mood-map")).ensureVisible();
    ui.settle();
    const QRectF map = ui.rectOf(byKey("mood-map"));
    ui.tapAt(map.topLeft() + QPointF(cell.x + 0.5, cell.y + 0.5) * map.width() / 32);
  }

  void tabTo(const QString& label) {
    for (int presses = 0; presses < 60 && !ui.focusedLabel().startsWith(label); ++presses) ui.press(Qt::Key_Tab);
    ASSERT_TRUE(ui.focusedLabel().startsWith(label)) << label;
  }

  const std::vector<CheckIn>& stored() { return rig->checkIns().earliestFirst(); }

  ScreenRig rig;
  UiDriver ui = rig.show(Text{"page"});
  Future<bool> result;
};

TEST_F(CheckInDialogTest, StoresARatingAPointAndANoteThatTheJournalFinds) {
  open();
  EXPECT_FALSE(ui.isEnabled("Capture"));
  EXPECT_TRUE(ui.has("Rate the block to capture it."));
  EXPECT_FALSE(ui.has("Help me reflect"));
  ui.tap("4");
  tapCell({28, 3});
  EXPECT_TRUE(ui.has("Looked like flow"));
  ui.enterText(byLabel("Note (optional)"), "  <b>x</b> & flaky migration ");
  ui.tap("Capture");
  ui.settle();

  EXPECT_TRUE(result.isReady() && result.result());
  EXPECT_TRUE(ui.isIdle());
  CheckIn expected = checkInAt(stored().at(0).at).rated(4).mood(28, 3).derailers({}).note("<b>x</b> & flaky migration");
  expected.protectedTargetProvenance = expected.appraisalProvenance = Provenance::suppressedByRule;
  expected.absorptionAskBasis = AbsorptionAskBasis::rule;
  EXPECT_EQ(rig->repository().store().readCheckIns()->at(0).toJson(), expected.toJson());
  EXPECT_EQ(rig->repository().store().journalIndex().recall("migration", 5, rig.clock.now())->size(), 1u);
}

TEST_F(CheckInDialogTest, TheHintBesideCaptureLeadsToAQuestionThatIsOutOfView) {
  rig.onboard();
  open({.initialRating = 3});
  const Finder question("Did your deep coding blocks hold?");
  ASSERT_FALSE(ui.contextOf(question).isInViewport());
  ui.tap(byTextPart("Answer whether"));
  ui.settle();
  EXPECT_LT(ui.rectOf("N/A").bottom(), ui.rectOf("Capture").top());
}

TEST_F(CheckInDialogTest, CanBeFilledInByKeyboard) {
  rig.onboard();
  link();
  open({.initialPoint = MoodPoint{4, 20}});
  EXPECT_EQ(ui.focusedLabel(), "1 of 5: How did the last work block feel?");
  // A group of radios is one stop, at its first option while none is chosen; the arrows choose within it.
  for (const auto& [control, key] : {std::pair{"1 of 5: How did", Qt::Key_Right},
                                     {"Decision fatigue", Qt::Key_Space},
                                     {"Too many meetings", Qt::Key_Space},
                                     {"Threat", Qt::Key_Space},
                                     {"Held", Qt::Key_Right},
                                     {"1 of 5: How clear", Qt::Key_Left},
                                     {"1 of 5: How much say", Qt::Key_Space}}) {
    tabTo(control);
    ui.press(key);
  }
  tabTo("Note");
  ui.type("By keys");
  tabTo("Capture");
  ui.press(Qt::Key_Return);
  ui.press(Qt::Key_Return);

  ASSERT_EQ(stored().size(), 1u);
  CheckIn expected = checkInAt(stored()[0].at)
                         .rated(2)
                         .mood(4, 20)
                         .derailers({TaviDerailer::decisionFatigue, TaviDerailer::tooManyMeetings})
                         .appraised(StressPerception::threat)
                         .held(false)
                         .clarity(5)
                         .latitude(1)
                         .note("By keys");
  expected.absorptionProvenance = AbsorptionProvenance::suppressedByRule;
  EXPECT_EQ(stored()[0].toJson(), expected.toJson());
}

TEST_F(CheckInDialogTest, ThePointDecidesTheFollowUpAndMovingItForgetsTheAnswer) {
  open({.initialRating = 3});
  EXPECT_FALSE(ui.has(kPressure) || ui.has(kAbsorption));
  tapCell({17, 14});
  EXPECT_FALSE(ui.has(kPressure));
  ui.tap("Lost track");
  tapCell({16, 14});
  EXPECT_FALSE(ui.has(kAbsorption));
  EXPECT_TRUE(ui.has(byTextPart("hints threat, and only your tap is recorded.")));
  ui.tap("Threat");
  tapCell({17, 15});
  EXPECT_TRUE(ui.has(byTextPart("hints challenge")));
  ui.tap("Capture");

  const CheckIn& saved = stored().at(0);
  EXPECT_FALSE(saved.stressPerception || saved.absorption);
  EXPECT_EQ(saved.appraisalProvenance, Provenance::notCollected);
}

TEST_F(CheckInDialogTest, AProtectionTargetMustBeAnsweredAndNotApplicableCounts) {
  rig.onboard();
  open({.initialRating = 3});
  EXPECT_FALSE(ui.isEnabled("Capture"));
  EXPECT_TRUE(ui.has("Answer whether your deep coding blocks held. N/A is fine."));
  ui.tap("N/A");
  ui.tap("N/A");
  ui.tap("Capture");
  EXPECT_EQ(stored().at(0).protectedTarget, std::nullopt);
  EXPECT_EQ(stored().at(0).protectedTargetProvenance, Provenance::reported);
}

TEST_F(CheckInDialogTest, AFailedSaveKeepsTheFormAndItsAnswers) {
  open({.initialRating = 5});
  ui.enterText(byLabel("Note (optional)"), "Keep me");
  rig.breakJournal();
  ui.tap("Capture");
  ui.press(Qt::Key_Escape);
  ui.tapAt({4, 4});
  ui.settle();
  EXPECT_FALSE(result.isReady());
  EXPECT_TRUE(ui.has(byTextPart("Your check-in was not saved.")));
  EXPECT_TRUE(ui.isEnabled("Capture"));
  ui.saveScreenshot("check-in-failed");
  ui.tap(byLabel("Close"));
  EXPECT_TRUE(result.isReady() && !result.result());
}

TEST_F(CheckInDialogTest, EscapeClosesAFormWithoutANote) {
  open();
  ui.press(Qt::Key_Escape);
  EXPECT_TRUE(result.isReady() && !result.result());
}

TEST_F(CheckInDialogTest, TheFirstCheckInOfADayAsksForWhatTheModelLacks) {
  rig.onboard({.completedAt = rig.clock.now()});
  open({.initialRating = 3});
  ui.tap("Focus block");
  ui.tap("Focus block");
  ui.tap("Reduce fragmentation");
  EXPECT_EQ(rig->profile().startingModel()->currentIntention, std::nullopt);
  ui.tap("Capture");
  ui.settle();
  EXPECT_EQ(rig->profile().startingModel()->currentIntention, TaviIntention::reduceFragmentation);
  EXPECT_EQ(rig->profile().protectionTarget(), std::nullopt);

  open();
  EXPECT_FALSE(ui.has("One thing, once"));
  ui.tap(byLabel("Close"));
  ui.settle();
  rig.clock.advance(24h);
  open();
  EXPECT_TRUE(ui.has("And what should Tavi help you protect?"));
  EXPECT_FALSE(ui.has("What matters most right now?"));
  ui.tap("Not now");
  EXPECT_FALSE(ui.has("One thing, once"));
}

TEST_F(CheckInDialogTest, ReflectingTurnsTheDialogIntoTheConversation) {
  open({.initialRating = 3, .reflectionChat = plainChat});
  ui.tap("Context switching between tools");
  ui.tap("Prompt churn with AI tools");
  ui.enterText(byLabel("Note (optional)"), "Slow");
  ui.tap("Help me reflect");
  ui.tap("Capture");
  ui.settle();
  EXPECT_THAT(ui.texts(),
              ElementsAre("Reflection",
                          "Help me reflect on the work block I just captured. It felt 3 out of 5. Blockers: context "
                          "switching between tools, prompt churn with ai tools. My protection target not recorded. "
                          "Pressure felt not recorded. My note: \"Slow\" Ask one useful question at a time and help me "
                          "understand what contributed to this block without over-interpreting it."));
  EXPECT_FALSE(result.isReady());
  ui.tap(byLabel("Close"));
  EXPECT_TRUE(result.isReady() && result.result());
}

TEST_F(CheckInDialogTest, Screenshots) {
  const auto save = [&](const QString& name, BlockCheckInOptions options, std::function<void(UiDriver&)> fillIn) {
    rig.saveScreenshots(name, Text{"page"} | opacity(0), {.prepare = [&](UiDriver& shown) {
                          showBlockCheckInSheet(shown.contextOf("page"), options);
                          shown.settle();
                          fillIn(shown);
                        }});
  };
  save("check-in-empty", {}, [](UiDriver&) {});

  StartingModel model = exampleStartingModel(rig.clock.now());
  model.currentIntention.reset();
  rig.onboard(model);
  rig.useHistory(syntheticYear(rig.clock.today(), 400, 40));
  link();
  const BlockCheckInOptions full{4, MoodPoint{20, 25}, plainChat};
  save("check-in-full", full, [](UiDriver& shown) {
    shown.tap("Decision fatigue");
    shown.tap(byTextPart("things Tavi can't see"));
  });
  save("check-in-full-middle", full, [](UiDriver& shown) { shown.tap("Improve consistency"); });
  save("check-in-full-end", full, [](UiDriver& shown) {
    shown.tap("Held");
    shown.tap(byLabel("4 of 5: How clear was what you were trying to do?"));
    shown.enterText(byLabel("Note (optional)"), "<b>x</b> & y");
    shown.tap("Help me reflect");
  });
}

}  // namespace
}  // namespace tavi
