#include <signal.h>

#include "app/account/testing/pulse_fixtures.h"
#include "app/import/testing/agent_home.h"
#include "app/studies/testing/initiative_fixtures.h"
#include "base/testing/testing.h"
#include "tests/fakes/fake_backend.h"
#include "tests/program/testing/running_program.h"
#include "tests/program/testing/scratch_desktop.h"

namespace tavi {
namespace {

// The real program against the fake backend, in each theme. What an organisation offers is seen only with an address.
class WithTheOrganisation : public testing::TestWithParam<const char*> {
 protected:
  void start() {
    JsonObject settings = settingsOfAReturningUser();
    settings.set("theme_mode", GetParam());
    writeProgramSettings(settings);
    launch();
  }

  void launch() {
    program.emplace(RunningProgram::Options{.environment = {{"TAVI_API_BASE_URL", backend.url()}}});
    ASSERT_TRUE(program->waitFor("Check in now") && waitForActiveWindow("Korvia Tavi"));
    window = windowFrame("korvia");
    ASSERT_TRUE(window);
  }

  void restart() {
    ASSERT_EQ(program->endWith(SIGTERM), 0);
    program.reset();
    ASSERT_NO_FATAL_FAILURE(launch());
  }

  void shoot(const QString& name) {
    EXPECT_FALSE(waitUntil([] { return false; }, 500ms));  // Lets a scroll or a fade come to rest.
    saveScreen(fmt("program-{}-{}", name, GetParam()), window);
  }

  const ScratchHome home;
  const ScratchDesktop desktop;
  FakeBackend backend;
  std::optional<RunningProgram> program;
  std::optional<QRect> window;
};

INSTANTIATE_TEST_SUITE_P(Themes, WithTheOrganisation, testing::Values("light", "dark"));

TEST_P(WithTheOrganisation, ASurveyWaveForALinkedAccountRunsToItsEnd) {
  offerWellbeingWave(backend, "s/1");
  ASSERT_NO_FATAL_FAILURE(linkAnAccount(backend.url()));
  ASSERT_NO_FATAL_FAILURE(start());

  ASSERT_TRUE(program->press("Dashboard") && program->waitFor("A short set of questions, the same for everyone."));
  EXPECT_TRUE(program->waitFor("2 questions. Your answers are never shown to your employer on their own."));
  ASSERT_TRUE(program->bringIntoView("Start"));
  shoot("survey-wave-offer");
  ASSERT_TRUE(program->press("Start") && program->waitFor("1 of 2"));
  EXPECT_TRUE(program->waitFor("I have felt cheerful and in good spirits."));
  shoot("survey-wave-dialog");
  ASSERT_TRUE(program->press("Some of the time") && program->waitFor("2 of 2"));
  EXPECT_EQ(backend.last("POST /api/pulse/sessions/s%2F1/answers").json(), R"({"itemId": 1, "value": 2})"_json);
  backend.answer("GET /api/pulse/due", R"({"due": false})"_json);
  ASSERT_TRUE(program->press("All of the time") && program->waitFor("2 of 2 answered."));
  shoot("survey-wave-done");
  EXPECT_EQ(backend.count("POST /api/pulse/sessions/s%2F1/complete"), 1);
  ASSERT_TRUE(program->press("Done"));
  EXPECT_TRUE(
      waitUntil([&] { return !program->names().contains("A short set of questions, the same for everyone."); }));
  EXPECT_EQ(backend.count("POST /api/pulse/sessions/s%2F1/skip"), 0);
}

TEST_P(WithTheOrganisation, AnAdoptedInitiativeIsTodaysPlanAndKeepsItsCardOnceNoLongerListed) {
  backend.answer("GET /api/me/initiatives", JsonArray{quietFridaysInitiative("i1")});
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(program->press("Organisation") && program->waitFor("From Acme"));
  ASSERT_TRUE(program->press("Show") && program->waitFor("Quiet Friday afternoons"));
  ASSERT_TRUE(program->bringIntoView("Adopt into my Plan"));
  shoot("initiative-card");
  ASSERT_TRUE(program->press("Adopt into my Plan") && program->waitFor("Adopt into your Plan?"));
  shoot("initiative-adopt-dialog");
  ASSERT_TRUE(program->press("Adopt") && program->waitForPart("In your Plan since "));
  shoot("initiative-adopted");
  ASSERT_TRUE(program->press("Today") && program->waitFor("Quiet Friday afternoons"));
  shoot("initiative-todays-plan");

  backend.answer("GET /api/me/initiatives", JsonArray{});
  ASSERT_NO_FATAL_FAILURE(restart());
  ASSERT_TRUE(program->press("Organisation") && program->press("Show"));
  ASSERT_TRUE(program->waitFor("No longer listed for you. Shown as you last read it."));
  EXPECT_TRUE(program->waitForPart("In your Plan since "));
  EXPECT_FALSE(program->names().contains("Adopt into my Plan"));
  shoot("initiative-no-longer-listed");
}

TEST_P(WithTheOrganisation, TheImportedHistoryOffersToGoToTheAccount) {
  writeSampleHistories(systemClock().today().plusDays(-1));
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(program->press("Connections") && program->waitFor("Send this history to your account"));
  ASSERT_TRUE(program->bringIntoView("Send my history"));
  shoot("history-send-card");
}

}  // namespace
}  // namespace tavi
