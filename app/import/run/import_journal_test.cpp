#include "app/import/run/import_journal.h"

#include <QFile>

#include "app/import/readers/read_context.h"
#include "app/import/testing/agent_home.h"
#include "base/files.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(ImportJournal, DropsItsOldestLinesOnceItIsTooLong) {
  const ScratchFolder home;
  const FakeClock clock;
  const ImportJournal journal(home.path(), home.path(), clock);
  const QByteArray line = R"({"schema":1,"at":"2025-03-05T12:00:00.000Z","kind":"step","n":1})"
                          "\n";
  home.write("import-journal.jsonl", QByteArray(524'288 - line.size() - 1, 'x') + '\n');
  journal.append("step", {{"n", 1}});
  EXPECT_EQ(fileStatus(journal.importJournalFile())->size, 524'288);
  journal.append("step", {{"n", 1}});
  EXPECT_EQ(*readFile(journal.importJournalFile()), line + line);
}

TEST(ImportJournal, RedactsAndClips) {
  const ImportJournal journal("/home/ann");
  EXPECT_EQ(journal.redactSecretsAndEmails("/home/ann/a: bearer  x.y-z from ann@mail.example."),
            "~/a: Bearer «redacted» from «email».");
  EXPECT_EQ(journal.redactSecretsAndEmails(QString(401, 'x')), QString(400, 'x') + "…");
  EXPECT_EQ(clipForLog(QString(300, 'x')), QString(300, 'x'));
}

TEST(ImportJournal, MeasuresAStoreWithoutFollowingLinks) {
  const ScratchFolder home;
  const ImportJournal journal(home.path());
  home.write("store/a", "1");
  home.write("store/deep/b", "123");
  ASSERT_TRUE(QFile::link("deep", home.path("store/link")));
  EXPECT_MEMBERS(journal.storeStats(home.path("store")), R"({"path": "~/store", "files": 2, "bytes": 4,
      "truncated": null, "largest": [{"path": "~/store/deep/b", "bytes": 3}, {"path": "~/store/a", "bytes": 1}]})"_json);
  EXPECT_MEMBERS(journal.storeStats(home.path("store/a")), R"({"files": 1, "oldest": null})"_json);
  EXPECT_EQ(journal.storeStats(home.path("none")), R"({"path": "~/none", "exists": false})"_json);
}

TEST(ImportJournal, MeasuresAStoreOnThreadsAsOnOne) {
  const ScratchFolder home;
  const ImportJournal journal(home.path());
  for (const char* path : {"store/z", "store/a/1", "store/a/b/22", "store/c/333", "store/c/d/e/4444", "store/m",
                           "store/f/1/x", "store/f/2/x", "store/f/3/x", "store/f/4/x"}) {
    home.write(path, QByteArray(QString(path).size(), 'x'));
  }
  ASSERT_TRUE(QFile::link("c", home.path("store/link")));
  // And a folder large enough that its entries are read in pieces, with a folder and a link among them.
  for (int file = 0; file < 150; ++file) home.write("store/big/" + QString::number(file), QByteArray(file % 7, 'x'));
  home.write("store/big/inner/5", "55555");
  ASSERT_TRUE(QFile::link("inner", home.path("store/big/link")));
  // Roots of every kind, walked together.
  const std::vector<QString> roots{home.path("store/f"), home.path("none"), home.path("store"), home.path("store/z")};
  const auto alone = mapped(roots, [&](const QString& root) { return journal.storeStats(root); });
  for (const std::size_t threads : {4, 1}) {
    const ReadContext context({.threads = threads});
    EXPECT_EQ(journal.storeStats(home.path("store"), &context), journal.storeStats(home.path("store")));
    EXPECT_EQ(journal.storeStats(home.path("store"), &context)["files"], 161);
    EXPECT_EQ(journal.storeStats(roots, &context), alone);
  }
}

// The readers of the run take the folders as the journal listed them, and list a folder afresh once it is taken.
TEST(ImportJournal, LeavesTheFoldersItListedToTheReadersOnce) {
  const ScratchFolder home;
  const ImportJournal journal(home.path());
  home.write("store/a.jsonl", "1");
  home.write("store/s/b.jsonl", "22");
  const ReadContext context({.threads = 2});
  EXPECT_EQ(journal.storeStats(home.path("store"), &context)["files"], 2);
  home.write("store/c.jsonl", "333");
  home.write("store/s/d.jsonl", "4444");
  const auto names = [&] {
    return mapped(listFilesBelow({home.path("store")}, {".jsonl"}, {}, nullptr, &context.listedFolders()),
                  [&](const HistoryFile& file) { return file.path.mid(home.path("store/").size()); });
  };
  EXPECT_EQ(names(), (std::vector<QString>{"a.jsonl", "s/b.jsonl"}));
  EXPECT_EQ(names(), (std::vector<QString>{"a.jsonl", "c.jsonl", "s/b.jsonl", "s/d.jsonl"}));
}

}  // namespace
}  // namespace tavi
