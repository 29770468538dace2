#include "app/import/projects/worktree_resolver.h"

#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(ResolveProject, KnowsWorktreeLayoutsFromTheTextAlone) {
  const std::pair<const char*, std::optional<ResolvedProject>> cases[] = {
      {"/no/app/.claude/worktrees/fix-1/src", {{"fix-1", "app", "/no/app/.claude/worktrees/fix-1", "/no/app"}}},
      {" /no/app-wt/feature/x/ ", {{"feature", "app", "/no/app-wt/feature", "/no/app"}}},
      {R"(C:\work\repo-worktrees\b)", {{"b", "repo", R"(C:\work\repo-worktrees\b)", R"(C:\work\repo)"}}},
      {".claude/worktrees/a-wt/b", {{"b", "b", ".claude/worktrees/a-wt/b"}}},
      {"/", std::nullopt},
      {" ", std::nullopt}};
  for (const auto& [path, project] : cases) EXPECT_EQ(resolveProject(path), project) << path;
}

TEST(ResolveProject, FollowsALinkedWorktreeToItsRepository) {
  const ScratchFolder folder;
  folder.write("repo/.git/HEAD", "");
  folder.write("repo/src/a.cpp", "");
  folder.write("linked/.git", "gitdir: ../repo/.git/worktrees/w1\r\n");
  folder.write("odd/.git", "nothing");
  EXPECT_EQ(projectLabelFor(folder.path("repo/src")), "repo");
  EXPECT_EQ(resolveProject(folder.path("linked")),
            (ResolvedProject{"linked", "repo", folder.path("linked"), folder.path("repo")}));
  EXPECT_EQ(resolveProject(folder.path("odd"))->mainRoot, folder.path("odd"));
}

}  // namespace
}  // namespace tavi
