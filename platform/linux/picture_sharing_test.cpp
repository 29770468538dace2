#include "platform/picture_sharing.h"

#include "base/files.h"
#include "base/testing/scratch.h"
#include "base/testing/testing.h"
#include "platform/testing/fake_desktop.h"

namespace tavi::platform {
namespace {

TEST(PictureSharing, HandsThePictureToTheHostAndSavesItWhole) {
  const auto [hostSide, appSide] = Messenger::connectedPair();
  MethodChannel host(hostSide, "korvia/clipboard_image");
  QByteArray onClipboard;
  host.handle("writePng", [&](const Json& arguments) {
    onClipboard = QByteArray::fromBase64(arguments.toText().toLatin1());
    return Json(true);
  });
  FakeLauncher launcher;
  const auto sharing = systemPictureSharing(appSide, launcher);

  EXPECT_TRUE(waitFor(sharing->copyImage("\x89PNG picture")));
  EXPECT_EQ(onClipboard, "\x89PNG picture");

  const ScratchFolder folder;
  EXPECT_EQ(*waitFor(sharing->saveImage("\x89PNG", "pattern.png")), std::nullopt);
  launcher.chosenFile = folder.path("Pictures/pattern.png");
  EXPECT_EQ(*waitFor(sharing->saveImage("\x89PNG", "pattern.png")), launcher.chosenFile);
  EXPECT_EQ(*readFile(*launcher.chosenFile), "\x89PNG");
  EXPECT_THAT(*listFolder(folder.path("Pictures")), testing::ElementsAre("pattern.png"));

  const auto gone = systemPictureSharing(Messenger::connectedPair().second, launcher);
  EXPECT_FALSE(waitFor(gone->copyImage("\x89PNG")));
}

}  // namespace
}  // namespace tavi::platform
