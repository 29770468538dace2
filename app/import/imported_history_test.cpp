#include "app/import/imported_history.h"

#include "app/import/import_status_texts.h"
#include "app/import/imported_history_reader.h"
#include "app/import/testing/history_builder.h"
#include "base/lists.h"
#include "base/testing/testing.h"
#include "base/text.h"

namespace tavi {
namespace {

using enum HistoricalImportStatus;
using testing::ElementsAre;

TEST(HistoryDocument, IsRefusedWholeOrNotAtAll) {
  const std::pair<const char*, HistoricalImportStatus> cases[] = {
      {R"({"schema": 9.7, "sessions": []})", loaded},
      {R"({"schema": 1, "editDays": []})", loaded},
      {R"({"schema": 9, "sessions": null, "chatSessions": []})", loaded},
      {R"({"schema": 9, "sessions": [{"at": "2025-03-03", "promptCount": "4"}], "timezone": 5})", loaded},
      {R"({"schema": 9})", unreadable},
      {R"({"schema": 10, "sessions": []})", unreadable},
      {R"({"schema": 9, "sessions": {}, "chatSessions": []})", unreadable},
      {R"({"schema": 9, "sessions": [{"at": "2025-03-03", "projectLabel": 7}]})", unreadable},
      {R"({"schema": 9, "sessions": [], "projects": [{"projectHash": 7}]})", unreadable},
      {"[]", unreadable}};
  for (const auto& [text, status] : cases) {
    EXPECT_EQ(HistoryExtraction::parse(text, "codex").status, status) << text;
  }
}

TEST(HistoryDocument, DropsTheEntriesThatCannotBePlaced) {
  const auto document = HistoryExtraction::parse(R"({"schema": 9, "partial": "true",
      "chatSessions": ["text", {"promptCount": 2},
                       {"at": "2025-03-03T10:00:00Z", "startedAt": "2025-03-03T10:00:01Z", "requestCount": 3.9,
                        "days": [{"day": "2025-03-03", "toolCallHours": {"7": 3, "25": 1, "x": 2, "8": "4"}}, {}]}],
      "projects": [{"projectLabel": "a", "elapsed": {"handsOnMinutes": 1}}],
      "interleave": {"window": "symmetric", "days": [{"day": "2025-03-03", "activeMs": 5, "nearPromptMs": 9},
                                                     {"day": "2025-03-04", "activeMs": 0, "nearPromptMs": 0}]}})",
                                                 "vscode");
  EXPECT_EQ(document.unplaceableEntries, 2);
  EXPECT_FALSE(document.partial);
  ASSERT_EQ(document.sessions.size(), 1U);
  EXPECT_EQ(document.sessions[0].startedAt, std::nullopt);
  EXPECT_EQ(document.sessions[0].promptCount, 3);
  EXPECT_EQ(document.sessions[0].days, (std::vector<SessionDay>{{.day = {2025, 3, 3}, .toolCallHours = {{7, 3}}}}));
  EXPECT_FALSE(document.projects.at(0).elapsed);
  EXPECT_EQ(document.interleave.value().days, (std::vector<InterleaveDay>{{{2025, 3, 3}, 5, 5}}));
}

TEST(ImportedHistoryReader, ADamagedStoreLeavesTheOthers) {
  const ScratchFolder folder;
  const ImportedHistoryReader reader(folder.path());
  EXPECT_EQ(partialSynthesisKey(*reader.readNow()), "claude_code:|cursor:|vscode:");
  EXPECT_EQ(importedHistoryStatusLine(*reader.readNow()), "No imported history on this Mac.");

  folder.write("claude_code.json", R"({"schema": 9, "extractionId": 7, "sessions": []})");
  EXPECT_EQ(reader.readNow()->status(), unreadable);

  folder.write("zeta.json", R"({"schema": 7, "extractionId": "z", "partial": true, "sessions": [1]})");
  folder.write("codex.json", R"({"schema": 9, "extractionId": "c", "windowOldest": "2025-03-03",
      "windowNewest": "2025-06-09", "sessions": [{"at": "2025-06-09", "promptCount": 41}]})");
  const auto history = waitFor(reader.read());
  EXPECT_EQ(partialSynthesisKey(*history), "claude_code:|cursor:|vscode:|codex:c|zeta:z:partial");
  EXPECT_EQ(history->loadedStoreNames(), "Codex and zeta");
  EXPECT_EQ(history->unreadableExtractions().size(), 1U);
  EXPECT_EQ(history->outdatedExtractions().at(0)->store, "zeta");
  EXPECT_EQ(history->window()->start, "2025-05-10"_at);
  EXPECT_EQ(history->storeWithOldestEdge("2025-03-03"_at), "Codex");
  EXPECT_EQ(importedHistoryStatusLine(*history),
            "1 reconstructed session · 3 Mar – 9 Jun · 41 prompts · 1 unplaceable");
  EXPECT_EQ(importStatusTexts(*history, 1).detail,
            "41 prompts · 1 day covered · so far, from 2 of 3 tools · 1 could not be placed in time");
}

TEST(ImportedHistory, StatusLineOfAYearGivesItsYearsAndGroupsItsCounts) {
  const ScratchFolder folder;
  folder.write("codex.json", R"({"schema": 9, "extractionId": "c", "windowOldest": "2025-12-23",
      "windowNewest": "2026-12-27", "sessions": [{"at": "2026-12-27", "promptCount": 34172}]})");
  const auto history = ImportedHistoryReader(folder.path()).readNow();
  EXPECT_EQ(history->windowRangeLabel(), "23 Dec 2025 – 27 Dec 2026");
  EXPECT_EQ(importedHistoryStatusLine(*history),
            "1 reconstructed session · 23 Dec 2025 – 27 Dec 2026 · 34,172 prompts");
}

TEST(ImportedHistory, HoldsEachSessionOnceInTimeOrderAndKnowsWhoseItIs) {
  const auto session = [](int hour, const QString& store) {
    HistoricalSession made = sessionOf({.start = Date(2025, 3, 3).at(hour), .toolCalls = hour, .store = store});
    made.sessionRef = fmt("{}-{}", store, hour);
    return made;
  };
  const ImportedHistory history({extractionOf("claude_code", {session(9, "claude_code"), session(13, "claude_code")}),
                                 extractionOf("codex", {session(11, "codex")})});
  EXPECT_THAT(mapped(history.sessions(), &HistoricalSession::sessionRef),
              ElementsAre("claude_code-9", "codex-11", "claude_code-13"));
  const auto refsOf = [&](const HistoryExtraction& load) {
    std::vector<std::optional<QString>> refs;
    for (const HistoricalSession& own : history.sessionsOf(load)) refs.push_back(own.sessionRef);
    return refs;
  };
  EXPECT_THAT(refsOf(history.loads()[0]), ElementsAre("claude_code-9", "claude_code-13"));
  EXPECT_THAT(refsOf(history.loads()[1]), ElementsAre("codex-11"));
  EXPECT_EQ(history.sessions()[2].days, session(13, "claude_code").days);
  EXPECT_EQ(history.totalPrompts(), 15);
}

TEST(ImportedHistory, IsSubstantialFromTwentySessionsOnSevenDays) {
  const auto spread = [](int count, int days) {
    std::vector<HistoricalSession> sessions;
    for (int i = 0; i < count; ++i) sessions.push_back(sessionOf({.start = Date(2025, 3, 1 + i % days).at(10)}));
    return historyOf(sessions);
  };
  EXPECT_TRUE(spread(20, 7)->isSubstantial());
  EXPECT_FALSE(spread(20, 6)->isSubstantial());
  EXPECT_FALSE(spread(19, 7)->isSubstantial());
}

TEST(ImportedHistory, TrustsTheCrossStoreDocumentOnlyFromTheSameRun) {
  const auto both = historyOf(
      {sessionOf({.start = "2025-03-03T10:00"_at}), sessionOf({.start = "2025-03-03T10:00"_at, .store = "codex"})});
  EXPECT_TRUE(both->crossStoreProjectsIfConsistent());
  for (const auto change : {+[](HistoryExtraction& load) { load.extractionId = "later"; },
                            +[](HistoryExtraction& load) { load.projects[0].projectLabel = "another"; }}) {
    auto loads = both->loads();
    change(loads[1]);
    EXPECT_FALSE(ImportedHistory(loads, both->crossStore()).crossStoreProjectsIfConsistent());
  }
}

}  // namespace
}  // namespace tavi
