#include "platform/linux/known_apps.h"

#include "base/testing/testing.h"

namespace tavi::platform {
namespace {

TEST(KnownApps, NamesTheDesktopsWindowClassesAsTheirAppsOwnIds) {
  for (auto [windowClass, id] : {
           std::pair{"Slack", "com.tinyspeck.slackmacgap"},
           {"GitHub Desktop", "com.github.desktop"},
           {"figma-linux", "com.figma.desktop"},
           {"obsidian", "md.obsidian"},
           {"discord", "com.hnc.discord"},
           {"zoom", "us.zoom.xos"},
           {"teams-for-linux", "com.microsoft.teams"},
           {"Code", "com.microsoft.vscode"},
           {"Cursor", "com.todesktop.230313mzl4w4u92"},
           {"gnome-terminal-server", "com.apple.terminal"},
           {"jetbrains-idea", "com.jetbrains.idea"},
           {"SomeEditor", "someeditor"},
       })
    EXPECT_EQ(appIdForWindowClass(windowClass), id) << windowClass;
}

}  // namespace
}  // namespace tavi::platform
