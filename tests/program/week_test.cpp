#include <signal.h>

#include "app/import/testing/agent_home.h"
#include "app/model/testing/check_in_builder.h"
#include "app/store/open_journal_store.h"
#include "app/studies/grant_records.h"
#include "base/files.h"
#include "base/paths.h"
#include "base/testing/testing.h"
#include "platform/linux/keyring_secret_store.h"
#include "tests/fakes/fake_backend.h"
#include "tests/program/testing/running_program.h"
#include "tests/program/testing/scratch_desktop.h"

namespace tavi {
namespace {

struct Look {
  const char* theme;
  int width;
};

// The week's move and the weekly review on the real program, in a theme and at a width, for a user with three weeks of
// history, a plan and an aim held since before last week, check-ins through last week, and a move of their own that
// ran in it.
class TheWeeksMove : public testing::TestWithParam<Look> {
 protected:
  void SetUp() override {
    const DateTime now = systemClock().now();
    writeSampleHistories(today.plusDays(-1), 28);
    JsonObject settings = settingsOfAReturningUser();
    settings.set("theme_mode", GetParam().theme);
    settings.set("installed_at", today.plusDays(-40).at(9));  // The plan of the starting model holds from then.
    settings.set("committed_change", "fewer_projects");
    settings.set("committed_change_return", lastMonday.midnight());
    settings.set("committed_change_kept", today.plusDays(-21).at(9));
    const JsonObject measure{{"slug", "stage-the-release-week"},
                             {"metric", "session_minutes_per_day"},
                             {"value", 200},
                             {"window", "the last two weeks"}};
    settings.set("tavi_move_responses", JsonObject{{"proposal-" + lastMonday.key() + "-stage-the-release-week",
                                                    JsonObject{{"response", "accepted"},
                                                               {"at", lastMonday.plusDays(1).at(10)},
                                                               {"title", "Stage the release week"},
                                                               {"preregistered", measure}}}});
    writeProgramSettings(settings);
    const Json frames = JsonObject{{"KorviaTaviMainWindow", std::vector{20, 20, GetParam().width, 860}}};
    ASSERT_TRUE(writeFileAtomically(homeDirectory() + "/window_frames.json", frames.dump()));

    // The journal as the program opens it, with a check-in on each weekday of last week and on this week's days.
    platform::KeyringSecretStore keyring;
    StoreOpenResult opened = waitFor(openJournalStore(keyring, systemClock()));
    ASSERT_TRUE(opened);
    std::vector<CheckIn> checkIns;
    for (Date day = lastMonday; day < today; day = day.plusDays(1)) {
      if (day.weekday() <= 5) checkIns.push_back(checkInAt(day.at(10)).rated(day.weekday() % 2 ? 4 : 3).mood(22, 9));
    }
    ASSERT_TRUE((*opened)->store().writeCheckIns(checkIns));
    ASSERT_TRUE(writeCloudSyncGrant((*opened)->settings(), now));
  }

  void launch() {
    program.emplace(RunningProgram::Options{.environment = {{"TAVI_API_BASE_URL", backend.url()}}});
    ASSERT_TRUE(program->waitFor("Check in now") && waitForActiveWindow("Korvia Tavi"));
    window = windowFrame("korvia");
    ASSERT_TRUE(window);
    ASSERT_TRUE(program->press("Dashboard"));
  }

  void restart() {
    ASSERT_EQ(program->endWith(SIGTERM), 0);
    program.reset();
    ASSERT_NO_FATAL_FAILURE(launch());
  }

  void shoot(const QString& name) {
    EXPECT_FALSE(waitUntil([] { return false; }, 500ms));  // Lets a scroll or a fade come to rest.
    saveScreen(fmt("program-{}-{}-{}", name, GetParam().theme, GetParam().width), window);
  }

  // The work loop's current try, from this week's Monday.
  void workLoopTry(const char* status) {
    const Json current = JsonObject{{"id", "w1"},
                                    {"remedySlug", "commit-at-green"},
                                    {"targetMetric", "commits_per_day"},
                                    {"status", status},
                                    {"createdAt", today.weekStart().at(9)},
                                    {"activeUntil", today.weekStart().plusDays(7).at(9)}};
    backend.answer("GET /v1/work-loop/current", Json(JsonObject{{"current", current}}));
  }

  const ScratchHome home;
  const ScratchDesktop desktop;
  const Date today = systemClock().today();
  const Date lastMonday = today.weekStart().plusDays(-7);
  FakeBackend backend;
  std::optional<RunningProgram> program;
  std::optional<QRect> window;
};

INSTANTIATE_TEST_SUITE_P(Looks, TheWeeksMove, testing::Values(Look{"light", 900}, Look{"dark", 1400}),
                         [](const auto& look) {
                           return fmt("{}{}", look.param.theme, look.param.width).toStdString();
                         });

TEST_P(TheWeeksMove, ComesToItsDebriefInTheReviewBesideTheHeldAimAndTheExperimentCardTakesEachStage) {
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_TRUE(program->waitForPart("What you tried: Stage the release week"));
  EXPECT_TRUE(program->waitForPart("Session time a day was 200 min before it"));
  ASSERT_TRUE(program->bringIntoView("Run it again"));
  shoot("move-debrief");

  // Last week's review opens from the week notice card's REVIEW row.
  ASSERT_TRUE(program->bringIntoView("Read it"));
  shoot("weekly-review-row");
  ASSERT_TRUE(program->press("Read it") && program->waitFor("Last week"));
  shoot("weekly-review");
  // The held aim's row leads what was held, read back over the weeks listed; the week's move follows the plan.
  ASSERT_TRUE(program->waitFor("Fewer projects in a day"));
  EXPECT_TRUE(program->waitForPart("FIRST READING"));
  ASSERT_TRUE(program->bringIntoView("Drop it"));
  shoot("weekly-review-held");
  ASSERT_TRUE(program->press("Drop it"));
  EXPECT_TRUE(waitUntil([&] { return !program->names().contains("Drop it"); }));
  ASSERT_TRUE(program->press("Done"));
  EXPECT_TRUE(waitUntil([&] { return !program->names().contains("Last week"); }));
  EXPECT_FALSE(program->names().contains("What you tried: Stage the release week"));  // Answered, in the review.

  workLoopTry("active");
  ASSERT_NO_FATAL_FAILURE(restart());
  ASSERT_TRUE(program->waitForPart("Commit at the next green run, running this week."));
  EXPECT_TRUE(program->waitForPart("Watching commits a day. Day "));
  shoot("experiment-running");

  workLoopTry("offered");
  ASSERT_NO_FATAL_FAILURE(restart());
  ASSERT_TRUE(program->waitFor("EXPERIMENT · PROPOSED"));
  ASSERT_TRUE(program->bringIntoView("Try it this week"));
  shoot("experiment-proposed");
  // The review proposes no move while the held aim's next reading is still to come.
  ASSERT_TRUE(program->bringIntoView("Read it"));
  ASSERT_TRUE(program->press("Read it") && program->waitFor("Last week"));
  EXPECT_TRUE(program->waitForPart("Next read: Monday "));
  EXPECT_FALSE(program->names().contains("One move"));
  EXPECT_FALSE(program->names().contains("Try it this week"));
}

}  // namespace
}  // namespace tavi
