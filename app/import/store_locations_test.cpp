#include "app/import/store_locations.h"

#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(StoreLocations, OnlyDetectionHonoursTheAgentsOwnVariables) {
  const ScratchHome home;
  const ScopedEnvironment claude("CLAUDE_CONFIG_DIR", " /a// ,, /b/projects ");
  const ScopedEnvironment codex("CODEX_HOME", "/c");
  EXPECT_EQ(StoreLocations::fromEnvironment().codexHome, home.path(".codex"));

  const ScopedEnvironment ordinaryHome("TAVI_HOME", " ");
  EXPECT_EQ(StoreLocations::fromEnvironment().claudeProjectRoots, (QStringList{"/a/projects", "/b/projects"}));
  EXPECT_EQ(StoreLocations::fromEnvironment().codexHome, "/c");
  EXPECT_EQ(StoreLocations::standard().claudeProjectRoots, QStringList{home.path(".claude/projects")});
}

}  // namespace
}  // namespace tavi
