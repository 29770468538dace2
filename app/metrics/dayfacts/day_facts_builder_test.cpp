#include "app/metrics/dayfacts/day_facts_builder.h"

#include "app/import/testing/history_builder.h"
#include "app/store/testing/scratch_store.h"
#include "base/files.h"
#include "base/lists.h"
#include "base/process.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class DayFactsBuilderTest : public testing::Test {
 protected:
  DayFactsBuilderTest() {
    home.write("api/README", "");
    git({"init", "--initial-branch=main"});
    git({"config", "user.email", "1+a@e.com"});
    git({"config", "user.name", "A"});
    const JsonObject contexts{
        {"w", JsonObject{{"label", "api"}, {"kind", "workspace"}, {"paths", QStringList{home.path()}}}},
        {"p", JsonObject{{"label", "api"}, {"kind", "project"}, {"paths", QStringList{"/gone", home.path("api")}}}}};
    home.write(".korvia/work-contexts.json", Json(JsonObject{{"version", 1}, {"contexts", contexts}}).dump());
    restart();
  }

  void git(const QStringList& arguments, std::map<QString, QString> environment = {}) {
    const auto run = runProcessBlocking({"git", arguments, home.path("api"), std::move(environment)});
    ASSERT_TRUE(run && run->exitCode == 0) << arguments.join(' ');
  }

  void commit(const QString& subject, DateTime authored, const QString& email = "1+a@e.com") {
    git({"commit", "--allow-empty", "-m", subject}, {{"GIT_AUTHOR_EMAIL", email},
                                                     {"GIT_AUTHOR_DATE", authored.toUtc().toIso()},
                                                     {"GIT_COMMITTER_DATE", day.at(12).toUtc().toIso()}});
  }

  void markPushed() { git({"update-ref", "refs/remotes/origin/main", "main"}); }

  // One session that begins the evening before the day.
  void importSession() {
    const JsonObject session{{"startedAt", day.at(-1)},
                             {"at", day.at(10)},
                             {"projectLabel", "api"},
                             {"days", JsonArray{JsonObject{{"day", day}, {"activeMinutes", 40}}}}};
    home.write(".korvia/history-import/codex.json",
               Json(JsonObject{{"schema", 9}, {"sessions", JsonArray{session}}}).dump());
  }

  void restart() { builder.emplace(store.repository(), clock, home.path()); }
  DayFacts facts() { return waitFor(builder->factsForDay(day)); }
  std::vector<QString> subjects() { return mapped(facts().commits, &DayFactsCommit::subject); }
  bool isStored() { return store.repository().readDayFactsCacheEntry(day).isObject(); }

  ScratchHome home;
  ScratchStore store;
  const Date day{2025, 3, 3};
  FakeClock clock{day.plusDays(1).at(12)};
  std::optional<DayFactsBuilder> builder;
};

TEST_F(DayFactsBuilderTest, JoinsSessionsWithTheUsersOwnCommits) {
  importSession();
  commit("Mine", day.at(9));
  commit("A longer address", day.at(10), "x1+a@e.com");
  commit("Rebased today", day.at(-5));
  const DayFacts built = facts();
  EXPECT_THAT(built.commits, ElementsAre(DayFactsCommit{day.at(9), "api", "main", "Mine", false}));
  EXPECT_THAT(built.sessions,
              ElementsAre(DayFactsSession{day.at(0), day.at(10), DayFactsAgent::codex, "api", "main", 0s, 0s, 40min}));
}

TEST_F(DayFactsBuilderTest, AnswersFromTheStoreAndThenLearnsOfAPush) {
  importSession();
  git({"remote", "add", "origin", "/nowhere"});
  commit("First", day.at(9));
  markPushed();
  commit("Second", day.at(10));
  EXPECT_THAT(mapped(facts().commits, &DayFactsCommit::pushed), ElementsAre(true, false));

  markPushed();
  restart();
  EXPECT_FALSE(builder->factsForDay(day).result().commits.at(1).pushed);
  EXPECT_TRUE(waitUntil([&] { return builder->factsForDay(day).result().commits.at(1).pushed; }));
}

TEST_F(DayFactsBuilderTest, NeitherCallsPushedNorStoresWhatGitCouldNotTell) {
  importSession();
  git({"remote", "add", "origin", "/nowhere"});
  commit("Unpushed", day.at(9));
  const QString path = qEnvironmentVariable("PATH");
  for (const char* failing : {"rev-list", "remote"}) {
    const QString script =
        fmt("#!/bin/sh\nfor a; do [ \"$a\" = {} ] && exit 1; done\nPATH='{}' exec git \"$@\"\n", failing, path);
    ASSERT_TRUE(setFileMode(home.write("bin/git", script.toUtf8()), 0700));
    const ScopedEnvironment brokenGit("PATH", home.path("bin"));
    restart();
    EXPECT_THAT(mapped(facts().commits, &DayFactsCommit::pushed), ElementsAre(false)) << failing;
    EXPECT_FALSE(isStored());
  }
}

TEST_F(DayFactsBuilderTest, ForgetsADayWhenTheHistoryChanges) {
  EXPECT_THAT(facts().sessions, IsEmpty());
  EXPECT_TRUE(isStored());
  importSession();
  EXPECT_EQ(facts().sessions.size(), 1u);
}

TEST_F(DayFactsBuilderTest, BuildsOnAHistoryGivenForTheDocumentsUntilTheyChange) {
  importSession();
  const auto given = historyOf({sessionOf({.start = day.at(14), .minutes = 60, .store = "codex"})});
  builder->useHistory(given, builder->documentsStamp());
  EXPECT_THAT(mapped(facts().sessions, &DayFactsSession::start), ElementsAre(day.at(14)));

  home.write(".korvia/history-import/claude_code.json",
             Json(JsonObject{{"schema", 9}, {"sessions", JsonArray{}}}).dump());
  EXPECT_THAT(mapped(facts().sessions, &DayFactsSession::start), ElementsAre(day.at(0)));
}

TEST_F(DayFactsBuilderTest, KeepsAnOpenDayForAMinuteAndNotPastItsEnd) {
  importSession();
  clock.set(day.at(23, 58, 30));
  commit("One", day.at(9));
  EXPECT_THAT(subjects(), ElementsAre("One"));
  commit("Two", day.at(10));
  clock.advance(60s);
  EXPECT_THAT(subjects(), ElementsAre("One"));
  clock.advance(1s);
  EXPECT_THAT(subjects(), ElementsAre("One", "Two"));
  EXPECT_FALSE(isStored());

  commit("Three", day.at(11));
  clock.advance(30s);
  EXPECT_THAT(subjects(), ElementsAre("One", "Two", "Three"));
  EXPECT_TRUE(isStored());
}

TEST_F(DayFactsBuilderTest, TheUsersOwnAssociationWins) {
  importSession();
  const auto association = [&] { return waitFor(builder->associateLine(day, "Fix the api", day.at(9))); };
  EXPECT_EQ(association(), (DayAssociation{"api", {}, LineAssociationSource::named}));
  ASSERT_TRUE(store.repository().writeDayAssociation(day, {"web", "fix"}));
  EXPECT_EQ(association(), (DayAssociation{"web", "fix", LineAssociationSource::edited}));
}

}  // namespace
}  // namespace tavi
