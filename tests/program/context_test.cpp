#include <signal.h>

#include "app/store/store_paths.h"
#include "base/files.h"
#include "base/testing/testing.h"
#include "platform/linux/keyring_secret_store.h"
#include "tests/fakes/scripted_server.h"
#include "tests/program/testing/running_program.h"
#include "tests/program/testing/scratch_desktop.h"

namespace tavi {
namespace {

// The GitHub account as the user adds it in the Context pane: its token goes to the keyring alone, under the
// account's id, and the settings file keeps its label.
TEST(ContextAccounts, AGitHubTokenIsKeptInTheKeyringAloneAndShowsByItsLastFourAfterARestart) {
  const ScratchHome home;
  const ScratchDesktop desktop;
  writeProgramSettings(settingsOfAReturningUser());
  // The tools' services stand on this machine, so that the account's reads go nowhere else.
  ScriptedServer github;
  github.answer("GET /notifications", JsonArray{});
  const RunningProgram::Options options{.environment = {{"TAVI_GITHUB_API_URL", github.url()},
                                                        {"TAVI_SLACK_API_URL", github.url()},
                                                        {"TAVI_TRELLO_API_URL", github.url()},
                                                        {"TAVI_TRELLO_WEB_URL", github.url()}}};
  std::optional<RunningProgram> program(std::in_place, options);
  ASSERT_TRUE(program->waitFor("Check in now") && waitForActiveWindow("Korvia Tavi"));
  ASSERT_TRUE(program->press("Context") && program->pressAfter("Connect", 1) && program->waitFor("GitHub token"));
  ASSERT_TRUE(program->enter("Label", "Work"));
  ASSERT_TRUE(program->press("Show") && program->enter("GitHub token", "ghp_abcdefgh1234"));
  ASSERT_TRUE(program->press("Add account") && program->waitFor("Work  ·  ••••1234"));

  const Json settings = *readJsonFile(StorePaths().settings());
  EXPECT_FALSE(settings.dump().contains("ghp_"));
  const Json stored = *Json::parse(settings["context_connections_meta"].toText());
  ASSERT_EQ(stored["github"].items().size(), 1u);
  const Json& account = stored["github"].items().front();
  EXPECT_EQ(account["label"], Json("Work"));
  platform::KeyringSecretStore keyring;
  EXPECT_EQ(waitFor(keyring.read("kCtxToken_github_" + account["id"].toText())).valueOr(std::nullopt),
            "ghp_abcdefgh1234");

  ASSERT_EQ(program->endWith(SIGTERM), 0);
  program.emplace(options);
  ASSERT_TRUE(program->waitFor("Check in now") && waitForActiveWindow("Korvia Tavi"));
  ASSERT_TRUE(program->press("Context") && program->press("Manage") && program->waitFor("Work  ·  ••••1234"));
  EXPECT_TRUE(waitUntil([&] { return github.count("GET /notifications") >= 1; }));
  EXPECT_EQ(github.last("GET /notifications").headers.value("Authorization"), "Bearer ghp_abcdefgh1234");
  saveScreen("program-connected-accounts-github", windowFrame("korvia"));
}

}  // namespace
}  // namespace tavi
