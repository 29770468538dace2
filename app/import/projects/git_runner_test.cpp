#include "app/import/projects/git_runner.h"

#include "base/files.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(GitRunner, GivesNothingForAnyFailure) {
  const ScratchFolder folder;
  GitRunner git;
  EXPECT_TRUE(waitFor(git.call(folder.path(), {"--version"})).value().startsWith("git version"));
  EXPECT_EQ(waitFor(git.call(folder.path(), {"log"})), std::nullopt);
  EXPECT_EQ(waitFor(git.call(folder.path("missing"), {"--version"})), std::nullopt);
}

TEST(GitRunner, AFourthCallWaitsAndCancelledCallsFreeTheirSlots) {
  const ScratchFolder folder;
  ASSERT_TRUE(setFileMode(folder.write("git", "#!/bin/sh\n: > \"$2\"\n[ \"$2\" = quick ] || exec sleep 60\n"), 0700));
  const ScopedEnvironment path("PATH", folder.path() + ':' + qEnvironmentVariable("PATH"));
  GitRunner git;
  TaskScope slow;
  TaskScope other;
  for (const char* name : {"a", "b", "c"}) slow.start(git.call(folder.path(), {name}));
  const auto quick = other.share(git.call(folder.path(), {"quick"}));
  slow.start(git.call(folder.path(), {"d"}));

  ASSERT_TRUE(waitUntil([&] { return listFolder(folder.path())->size() == 4; }));
  EXPECT_FALSE(fileExists(folder.path("quick")));
  slow.cancelAll();
  EXPECT_EQ(waitFor(quick), "");
}

TEST(GitRefs, NameTheirBranch) {
  EXPECT_EQ(branchNameFromRef(" refs/heads/main "), "main");
  EXPECT_EQ(branchNameFromRef("HEAD"), std::nullopt);
  EXPECT_EQ(branchNameFromRef("refs/heads/"), std::nullopt);
  EXPECT_EQ(shortRefName("refs/remotes/origin/feature"), "feature");
  EXPECT_EQ(shortRefName("refs/tags/release"), std::nullopt);
}

}  // namespace
}  // namespace tavi
