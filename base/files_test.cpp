#include "base/files.h"

#include "base/paths.h"
#include "base/testing/testing.h"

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
