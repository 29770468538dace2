#include "platform/picture_sharing.h"

#include "base/channels/clipboard_image.h"
#include "base/files.h"
#include "base/testing/scratch.h"
#include "base/testing/testing.h"
#include "platform/testing/fake_desktop.h"

namespace tavi::platform {
namespace {

TEST(PictureSharing, HandsThePictureToTheHostAndSavesItWhole) {
  const auto [hostSide, appSide] = Messenger::connectedPair();
  MethodChannel host(hostSide, channels::clipboard_image::kName);
  QByteArray onClipboard;
  host.handle(channels::clipboard_image::writePng, [&](const Json& arguments) {
    onClipboard = QByteArray::fromBase64(channels::clipboard_image::writePng.read(arguments)->toLatin1());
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
