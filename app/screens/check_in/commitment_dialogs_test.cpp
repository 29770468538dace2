#include "app/screens/check_in/commitment_quote_card.h"
#include "app/screens/check_in/plan_line_editor.h"
#include "app/screens/common/testing/screen_rig.h"

namespace tavi {
namespace {

class CommitmentDialogsTest : public testing::Test {
 protected:
  Future<std::optional<QString>> editPlan(const QString& initialText) {
    ui.settle();
    const auto line = showPlanLineEditor(ui.contextOf("page"), "Changed via chat", initialText);
    ui.settle();
    return line;
  }

  ScreenRig rig;
  UiDriver ui = rig.show(Text{"page"});
};

TEST_F(CommitmentDialogsTest, ACommittedLineBecomesTheActivePlan) {
  for (const auto [change, reason] : {std::pair{"  ", "Changed via chat"}, {" New team ", "New team"}}) {
    const auto line = editPlan(" Mornings only ");
    ui.enterText(byLabel("What changed (optional)"), change);
    ui.tap("Commit");
    EXPECT_EQ(line.result(), "Mornings only");
    EXPECT_EQ(rig->plans().activePlan()->planText, "Mornings only");
    EXPECT_EQ(rig->plans().activePlan()->transitionReason, reason);
  }
}

TEST_F(CommitmentDialogsTest, ABlankLineOrAFailedSaveCommitsNothing) {
  const auto blank = editPlan("  ");
  ui.tap("Commit");
  EXPECT_TRUE(blank.isReady() && !blank.result());

  const auto failed = editPlan("Mornings only");
  rig.breakSettingsFile();
  ui.tap("Commit");
  EXPECT_FALSE(failed.isReady());
  EXPECT_TRUE(ui.has(byTextPart("Your plan was not saved.")));
  EXPECT_FALSE(rig->plans().activePlan());
}

TEST_F(CommitmentDialogsTest, AFinishLineNeedsWordsAndStartsTwoWeeksAhead) {
  const auto answer = showCommitmentQuoteCard(ui.contextOf("page"), Date(2025, 3, 20));
  ui.settle();
  EXPECT_TRUE(ui.has("3 Apr  ·  14d"));
  ui.type("  ");
  EXPECT_FALSE(ui.isEnabled("Save"));
  ui.type("the 2.0 release");
  ui.press(Qt::Key_Tab);
  for (int step = 0; step < 7; ++step) ui.press(Qt::Key_Left);
  EXPECT_TRUE(ui.has("today"));
  ui.tap("Save");
  EXPECT_EQ(answer.result(), (FinishLine{"the 2.0 release", Date(2025, 3, 20)}));
}

TEST_F(CommitmentDialogsTest, Screenshots) {
  const Widget page = Text{"page"} | opacity(0);
  rig.saveScreenshots("plan-line-editor", page,
                      {.prepare = [](UiDriver& shown) { showPlanLineEditor(shown.contextOf("page"), ""); }});
  rig.saveScreenshots("finish-line", page, {.prepare = [](UiDriver& shown) {
                        showCommitmentQuoteCard(shown.contextOf("page"), Date(2025, 5, 12));
                      }});
}

}  // namespace
}  // namespace tavi
