#include "base/files.h"

#include <unistd.h>

#include "base/paths.h"
#include "base/testing/testing.h"
#include "base/text.h"

namespace tavi {
namespace {

TEST(WriteFileAtomically, MakesPrivateFilesAndFolders) {
  const ScratchFolder scratch;
  const QString path = scratch.path("a/b/file");
  ASSERT_TRUE(writeFileAtomically(path, "old"));
  ASSERT_TRUE(setFileMode(path, 0644));
  ASSERT_TRUE(writeFileAtomically(path, "new"));
  EXPECT_EQ(*readFile(path), "new");
  EXPECT_EQ(fileStatus(path)->mode, 0600);
  EXPECT_EQ(fileStatus(scratch.path("a"))->mode, 0700);
}

TEST(WriteFileAtomically, AFailureLeavesNothingBehind) {
  const ScratchFolder scratch;
  scratch.write("taken/inside", "x");
  EXPECT_FALSE(writeFileAtomically(scratch.path("taken"), "new"));
  EXPECT_EQ(*listFolder(scratch.path()), QStringList{"taken"});
}

// More pieces than one call of the system takes, some empty.
TEST(WriteFileAtomically, WritesATextInPiecesAsOne) {
  const ScratchFolder scratch;
  QByteArray whole;
  std::vector<QByteArray> texts;
  for (int index = 0; index < 3000; ++index) whole += texts.emplace_back(QByteArray(index % 7, char('a' + index % 26)));
  const std::vector<QByteArrayView> pieces(texts.begin(), texts.end());
  ASSERT_TRUE(writeFileAtomically(scratch.path("file"), pieces));
  EXPECT_EQ(*readFile(scratch.path("file")), whole);
}

// Until a staged file is placed, the file there is the old one, whole; one dropped unplaced leaves nothing behind.
TEST(StagedFile, ReplacesTheFileOnlyOncePlaced) {
  const ScratchFolder scratch;
  const QString path = scratch.write("file", "old");
  const QByteArrayView bytes[] = {"n", "ew"};
  {
    const auto dropped = StagedFile::write(path, bytes);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(listFolder(scratch.path())->size(), 2);
  }
  EXPECT_EQ(*listFolder(scratch.path()), QStringList{"file"});
  auto staged = StagedFile::write(path, bytes);
  ASSERT_TRUE(staged);
  StagedFile moved = *std::move(staged);
  EXPECT_EQ(*readFile(path), "old");
  ASSERT_TRUE(moved.place());
  EXPECT_EQ(*readFile(path), "new");
  EXPECT_EQ(*listFolder(scratch.path()), QStringList{"file"});
}

// A file begun and finished is the pieces of both steps; the old file stays whole until then, and one begun and dropped
// leaves nothing. The file replaced stays readable where `place` keeps it open.
TEST(StagedFile, WritesAFileInTwoStepsAndKeepsTheOneItReplacesOpen) {
  const ScratchFolder scratch;
  const QString path = scratch.write("file", "old");
  const QByteArrayView head[] = {"n", "e"};
  const QByteArrayView tail[] = {"", "w"};
  {
    const auto dropped = StagedFile::begin(path, head);
    ASSERT_TRUE(dropped);
  }
  EXPECT_EQ(*listFolder(scratch.path()), QStringList{"file"});
  auto begun = StagedFile::begin(path, head);
  ASSERT_TRUE(begun);
  ASSERT_TRUE(begun->syncSoFar());
  ASSERT_TRUE(begun->finish(tail));
  EXPECT_EQ(*readFile(path), "old");
  FileDescriptor replaced;
  ASSERT_TRUE(begun->place(&replaced));
  EXPECT_EQ(*readFile(path), "new");
  EXPECT_EQ(*listFolder(scratch.path()), QStringList{"file"});
  char old[4] = {};
  EXPECT_EQ(::pread(replaced.get(), old, sizeof old, 0), 3);
  EXPECT_STREQ(old, "old");
}

TEST(BaseName, IsTheLastSegmentWithSlashesAtTheEndIgnored) {
  const std::pair<QString, QString> cases[] = {
      {"/a/b.jsonl", "b.jsonl"}, {"a/b//", "b"}, {"a//b", "b"}, {"b", "b"}, {"/", ""}, {"", ""}, {"/a", "a"}};
  for (const auto& [path, name] : cases) EXPECT_EQ(baseName(path), name) << path.toStdString();
}

TEST(ListFolderEntries, GivesEachEntryWithWhatItIsOrWhereItLeads) {
  const ScratchFolder scratch;
  scratch.write("b-file", "four");
  scratch.write("a-folder/inside", "");
  ASSERT_EQ(::symlink("a-folder", qUtf8Printable(scratch.path("c-link"))), 0);
  ASSERT_EQ(::symlink("nowhere", qUtf8Printable(scratch.path("d-broken"))), 0);
  // A folder's size says nothing, a file's and a link's do.
  const auto described = [&](bool followLinks) {
    QStringList lines;
    for (const FolderEntry& entry : *listFolderEntries(scratch.path(), followLinks)) {
      using enum FileStatus::Kind;
      const QString name = entry.name + (entry.isLink ? " (link)" : "");
      if (!entry.status) lines << name + ": nothing";
      if (entry.status && entry.status->kind == folder) lines << name + ": folder";
      if (entry.status && entry.status->kind == file) lines << fmt("{}: file of {}", name, entry.status->size);
      if (entry.status && entry.status->kind == other) lines << fmt("{}: other of {}", name, entry.status->size);
    }
    return lines;
  };
  EXPECT_EQ(described(true), QStringList({"a-folder: folder", "b-file: file of 4", "c-link (link): folder",
                                          "d-broken (link): nothing"}));
  EXPECT_EQ(described(false), QStringList({"a-folder: folder", "b-file: file of 4", "c-link (link): other of 8",
                                           "d-broken (link): other of 7"}));
  EXPECT_FALSE(listFolderEntries(scratch.path("b-file")));
}

TEST(Paths, FollowXdgUnlessTheHomeIsOverridden) {
  const ScopedEnvironment home("HOME", "/home/ada");
  const ScopedEnvironment data("XDG_DATA_HOME", std::nullopt);
  const ScopedEnvironment blank("TAVI_HOME", "  ");
  EXPECT_EQ(storeDirectory(), "/home/ada/.local/share/one.korvia.korviaharbordeck/korvia_tavi");
  const ScopedEnvironment moved("TAVI_HOME", "/h");
  EXPECT_EQ(homeDirectory(), "/h/Library/Application Support/one.korvia.korviaharbordeck");
  EXPECT_EQ(korviaDirectory(), "/h/.korvia");
}

}  // namespace
}  // namespace tavi
