#include <QDir>

#include <set>

#include "base/testing/testing.h"
#include "platform/folder_watcher.h"

namespace tavi::platform {
namespace {

TEST(InotifyFolderWatcher, TakesUpNewFoldersDownToItsDepthAndKnowsWhenItsRootIsGone) {
  const ScratchFolder folder;
  const auto watcher = systemFolderWatcher();
  EXPECT_EQ(watcher->watch(folder.path("root"), 2, {}), nullptr);
  folder.write("root/old/untouched", "");
  std::set<QString> changed;
  const auto watch = watcher->watch(folder.path("root"), 2, [&](const QString& path) { changed.insert(path); });

  for (const char* path : {"root/a/b/c/too-deep", "root/a/b/early", "root/old/new"}) folder.write(path, "x");
  ASSERT_TRUE(waitUntil([&] { return changed.contains("old/new"); }));
  folder.write("root/a/b/late", "x");
  ASSERT_TRUE(waitUntil([&] { return changed.contains("a/b/late"); }));
  EXPECT_EQ(changed, (std::set<QString>{"a/b/early", "a/b/late", "old/new"}));

  EXPECT_TRUE(watch->isIntact());
  QDir(folder.path("root")).removeRecursively();
  EXPECT_TRUE(waitUntil([&] { return !watch->isIntact(); }));
}

}  // namespace
}  // namespace tavi::platform
