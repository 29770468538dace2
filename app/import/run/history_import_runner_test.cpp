#include "app/import/run/history_import_runner.h"

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <thread>

#include "app/import/testing/agent_home.h"
#include "base/files.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::ElementsAre;

std::map<QString, QByteArray> filesBelow(const QStringList& folders, const QString& pattern = "*") {
  std::map<QString, QByteArray> files;
  for (const QString& folder : folders) {
    for (QDirIterator entry(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories); entry.hasNext();) {
      const QString path = entry.next();
      files[path] = *readFile(path);
    }
  }
  return files;
}

// Root may read anything, so the work gets a thread without privileges; the threads it starts have none either.
void withoutPrivileges(const std::function<void()>& work) {
  std::jthread([&] {
    __user_cap_header_struct header{.version = _LINUX_CAPABILITY_VERSION_3};
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3]{};
    ASSERT_EQ(syscall(SYS_capset, &header, none), 0);
    work();
  }).join();
}

class HistoryImport : public testing::Test {
 protected:
  HistoryImport() {
    writeSampleHistories({2025, 3, 4}, 2);
    runner.clock = &clock;
  }

  JsonArray journal() const {
    const QByteArray lines = readFile(runner.importDirectory + "/import-journal.jsonl")->trimmed();
    return mapped(lines.split('\n'), [](const QByteArray& line) { return *Json::parse(line); });
  }

  const ScratchHome home;
  FakeClock clock;
  HistoryImportRunner runner = runnerForAllStores();
};

TEST_F(HistoryImport, BringsInAllFourStoresAndChangesNoneOfTheirFiles) {
  const QStringList agents{home.path(".claude"), home.path(".codex"), runner.locations.editorsDirectory};
  const auto before = filesBelow(agents);
  std::vector<StoreReadProgress> progress;
  const auto result = waitFor(runner.run([&](const StoreReadProgress& message) { progress.push_back(message); }));
  ASSERT_TRUE(result);
  EXPECT_EQ(filesBelow(agents), before);

  EXPECT_EQ(progress.front().filesDone, 0);
  EXPECT_EQ(progress.front().label, "transcripts");
  EXPECT_EQ(progress.back().label, "chat sessions");
  EXPECT_EQ(progress.back().bytesDone, progress.back().bytesTotal);

  const JsonArray steps = journal();
  EXPECT_THAT(mapped(steps, [](const Json& step) { return step["kind"].toText(); }),
              ElementsAre("run_started", "sources", "run_finished"));
  EXPECT_EQ(steps.back()["stores"], R"([
      {"store": "claude_code", "sessions": 2, "events": 14, "found": true, "consented": true},
      {"store": "codex", "sessions": 2, "events": 14, "found": true, "consented": true},
      {"store": "cursor", "sessions": 2, "events": 14, "found": true, "consented": true},
      {"store": "vscode", "sessions": 2, "events": 16, "found": true, "consented": true}])"_json);

  const auto history = ImportedHistoryReader().readNow();
  EXPECT_EQ(history->totalPrompts(), 24);
  EXPECT_EQ(history->editDays().size(), 2U);
  ASSERT_TRUE(history->crossStoreProjectsIfConsistent());
  EXPECT_EQ(history->crossStore()->extractionId, "in-app-2025-03-05T12:00:00.000Z");

  const Json claude = *readJsonFile(storeDocumentPath(runner.importDirectory, "claude_code"));
  EXPECT_MEMBERS(claude["projects"].items().at(0), R"({"projectLabel": "ledger-api", "sessions": 2, "promptCount": 6,
      "handsOnMinutes": 8, "agentSupervisingMinutes": 12, "activeDays": 2})"_json);
  EXPECT_THAT(mapped(claude.members(), &JsonObject::Member::key),
              ElementsAre("schema", "extractionId", "generatedAt", "timezone", "activeGapMinutes", "handsOnBoundary",
                          "promptBasis", "minutesBasis", "interruptedRunsCounted", "failureHoursCounted",
                          "compactionHoursCounted", "activeTimeQuantities", "store", "windowOldest", "windowNewest",
                          "sessions", "projects", "interleave"));
}

TEST_F(HistoryImport, WritesTheSameBytesHoweverTheWorkIsDivided) {
  const auto documentsWith = [&](ReadLimits limits) {
    runner.limits = limits;
    EXPECT_TRUE(runner.runStores());
    return filesBelow({runner.importDirectory}, "*.json");
  };
  const auto whole = documentsWith({.threads = 1});
  EXPECT_EQ(whole.size(), 5U);
  for (const std::int64_t sliceBytes : {1, 97, 700}) EXPECT_EQ(documentsWith({8, sliceBytes}), whole) << sliceBytes;
}

TEST_F(HistoryImport, ReadsOnlyWhatWasConsentedAndIsThere) {
  runner.sources = {"claude_code", "cursor"};
  ASSERT_TRUE(removeFile(runner.locations.cursorStateDatabase()));
  const auto stores = runner.runStores()->stores;
  EXPECT_THAT(mapped(stores, &StoreRunResult::consented), ElementsAre(true, false, true, false));
  EXPECT_THAT(mapped(stores, &StoreRunResult::found), ElementsAre(true, false, false, false));
  EXPECT_EQ(filesBelow({runner.importDirectory}, "*.json").size(), 1U);
}

// And its activity counts nowhere: here Claude Code's alone is left, which makes no cross-store document.
TEST_F(HistoryImport, AStoreThatCannotBeWrittenFailsAlone) {
  home.write(".korvia/history-import/codex.json/in-the-way", "");
  const auto stores = runner.runStores()->stores;
  EXPECT_THAT(mapped(stores, &StoreRunResult::sessions), ElementsAre(2, 0, 2, 2));
  EXPECT_TRUE(stores[1].error);
  const Json failure = journal().at(2);
  EXPECT_MEMBERS(failure, R"({"kind": "extract_failed", "store": "codex", "errno": 21})"_json);
  EXPECT_TRUE(failure["error"].toText().contains("~/.korvia"));
  EXPECT_FALSE(fileExists(crossStoreDocumentPath(runner.importDirectory)));
  EXPECT_EQ(filesBelow({runner.importDirectory}, "*.tmp-*").size(), 0U);
}

// Its activity is worked out for the cross-store document while it is being written, and left out when it is not.
TEST_F(HistoryImport, AStoreThatCannotBeWrittenIsNoPartOfTheCrossStoreDocument) {
  home.write(".korvia/history-import/claude_code.json/in-the-way", "");
  runner.limits.threads = 4;
  const auto stores = runner.runStores()->stores;
  EXPECT_TRUE(stores[0].error);
  EXPECT_EQ(stores[1].sessions, 2);
  EXPECT_FALSE(fileExists(crossStoreDocumentPath(runner.importDirectory)));
}

TEST_F(HistoryImport, AStoppedRunWritesNoHalfReadStore) {
  std::stop_source stop;
  const auto result = runner.runStores([&](const StoreReadProgress&) { stop.request_stop(); }, stop.get_token());
  EXPECT_EQ(result.error().code, ECANCELED);
  const ImportedHistoryReader reader;
  EXPECT_FALSE(reader.readStore("claude_code").isLoaded());
  EXPECT_TRUE(reader.readStore("vscode").partial);
  EXPECT_EQ(reader.readStore("vscode").editDays.size(), 2U);
}

TEST_F(HistoryImport, AFileThatMayNotBeReadCostsOnlyItself) {
  const StoreLocations& locations = runner.locations;
  for (const HistoryStore store : {HistoryStore::claudeCode, HistoryStore::codex, HistoryStore::vsCode}) {
    const auto files =
        filesBelow(locations.existingRoots(store), store == HistoryStore::vsCode ? "*.json*" : "*.jsonl");
    const auto* session = firstWhere(files, [&](const auto& file) {
      return store != HistoryStore::vsCode || file.first.contains(u"/chatSessions/");
    });
    ASSERT_TRUE(session);
    ASSERT_EQ(::chmod(qPrintable(session->first), 0), 0);
  }
  ASSERT_EQ(::chmod(qPrintable(locations.cursorStateDatabase()), 0), 0);

  withoutPrivileges([&] {
    const auto result = runner.runStores();
    ASSERT_TRUE(result);
    for (const StoreRunResult& store : result->stores) {
      const bool isOneFile = store.store == u"cursor";
      EXPECT_EQ(store.error.has_value(), isOneFile) << qPrintable(store.store);
      EXPECT_EQ(store.sessions, isOneFile ? 0 : 1) << qPrintable(store.store);
    }
  });
  // Codex counts its own, and its document keeps its layout.
  const Json codex = readJsonFile(storeDocumentPath(runner.importDirectory, "codex")).valueOr({});
  EXPECT_EQ(codex["unreadableRolloutFiles"], 1);
  const auto keys = mapped(codex.members(), &JsonObject::Member::key);
  ASSERT_GE(keys.size(), 4U);
  EXPECT_THAT(std::vector(keys.end() - 4, keys.end()),
              ElementsAre("unreadableRolloutFiles", "activeGapMinutes", "projects", "interleave"));
  // Each is counted where the user and support can see it.
  EXPECT_EQ(mapped(journal().back()["stores"].items(), [](const Json& store) { return store["unreadableFiles"]; }),
            (std::vector<Json>{1, 1, Json::absent(), 1}));
  EXPECT_EQ(ImportedHistoryReader(runner.importDirectory).readNow()->unreadableFiles(), 3);
}

// So does a folder that may not be listed, a project's, one of a session's or one of a workspace's chats, and it is
// counted apart.
TEST_F(HistoryImport, AFolderThatMayNotBeListedCostsOnlyItself) {
  const QStringList closed{parentFolder(writeClaudeFile("closed/s.jsonl", "{}\n")),
                           parentFolder(writeClaudeFile("ledger-api/s/subagents/a.jsonl", "{}\n")),
                           parentFolder(writeCodexFile("sessions/2025/03/09/rollout.jsonl", "{}\n")),
                           parentFolder(writeVsCodeFile("workspaceStorage/closed/chatSessions/c.json", "{}")),
                           parentFolder(parentFolder(writeVsCodeFile("History/closed/entries.json", "{}")))};
  for (const QString& folder : closed) ASSERT_EQ(::chmod(qPrintable(folder), 0), 0);
  withoutPrivileges([&] {
    const auto result = runner.runStores();
    ASSERT_TRUE(result);
    EXPECT_EQ(mapped(result->stores, &StoreRunResult::sessions), (std::vector{2, 2, 2, 2}));
  });
  EXPECT_EQ(mapped(journal().back()["stores"].items(), [](const Json& store) { return store["unreadableFolders"]; }),
            (std::vector<Json>{2, 1, Json::absent(), 2}));
  EXPECT_EQ(ImportedHistoryReader(runner.importDirectory).readNow()->unreadableFolders(), 5);
  for (const QString& folder : closed) ::chmod(qPrintable(folder), 0700);
}

// Its transcripts are listed while Codex's files are read, and the failure is told at its own turn.
TEST_F(HistoryImport, AStoreWhoseFolderMayNotBeListedFailsAlone) {
  const QString projects = runner.locations.claudeProjectRoots.first();
  ASSERT_EQ(::chmod(qPrintable(projects), 0), 0);
  withoutPrivileges([&] {
    const auto result = runner.runStores();
    ASSERT_TRUE(result);
    EXPECT_EQ(mapped(result->stores, &StoreRunResult::sessions), (std::vector{0, 2, 2, 2}));
    EXPECT_TRUE(result->stores[0].error);
  });
  ::chmod(qPrintable(projects), 0700);
  const JsonArray steps = journal();
  EXPECT_THAT(mapped(steps, [](const Json& step) { return step["kind"].toText(); }),
              ElementsAre("run_started", "sources", "extract_failed", "run_finished"));
  EXPECT_MEMBERS(steps[2], R"({"store": "claude_code", "errno": 13})"_json);
}

// A small file that expands without end is read only so far; what it held before that still counts.
TEST_F(HistoryImport, AFileIsReadOnlySoFarHoweverFarItExpands) {
  runner.limits.fileBytes = 8 << 10;
  JsonArray lines{R"({"timestamp": "2025-03-04T09:00:00Z", "type": "session_meta", "payload": {"id": "big"}})"_json};
  for (int minute = 0; minute < 600; ++minute) {
    lines.emplace_back(JsonObject{{"timestamp", "2025-03-04T10:00Z"_at + minutes(minute)},
                                  {"type", "event_msg"},
                                  {"payload", JsonObject{{"type", "user_message"}}}});
  }
  writeCodexFile("sessions/2025/03/04/rollout-2025-03-04T09-00-00-big.jsonl.zst", jsonLines(lines));
  ASSERT_TRUE(runner.runStores());
  const Json codex = journal().back()["stores"].items().at(1);
  EXPECT_EQ(codex["filesCutShort"], 1);
  EXPECT_EQ(codex["sessions"], 3);
  EXPECT_EQ(codex["unreadableFiles"], Json::absent());
}

// Whatever a link there points to, the import writes only in a private folder of its own.
TEST_F(HistoryImport, ALinkInPlaceOfItsFolderIsReplaced) {
  const QString elsewhere = home.path("elsewhere");
  ASSERT_TRUE(createFolder(elsewhere) && setFileMode(elsewhere, 0755));
  ASSERT_TRUE(createFolder(parentFolder(runner.importDirectory)));
  ASSERT_TRUE(QFile::link(elsewhere, runner.importDirectory));
  ASSERT_TRUE(runner.runStores());
  EXPECT_TRUE(filesBelow({elsewhere}).empty());
  EXPECT_FALSE(QFileInfo(runner.importDirectory).isSymLink());
  EXPECT_EQ(fileStatus(elsewhere)->mode, 0755);

  ASSERT_TRUE(setFileMode(runner.importDirectory, 0755));
  ASSERT_TRUE(runner.runStores());
  EXPECT_EQ(fileStatus(runner.importDirectory)->mode, 0700);
  EXPECT_FALSE(filesBelow({runner.importDirectory}).empty());
}

}  // namespace
}  // namespace tavi
