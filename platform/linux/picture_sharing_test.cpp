#include "platform/picture_sharing.h"

#include "base/channels/clipboard_image.h"
#include "base/files.h"
#include "base/testing/scratch.h"
#include "base/testing/testing.h"
#include "platform/linux/testing/mock_service.h"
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

// A file chooser on the bus that answers every request at once with `code`, placing each file in `folder`.
class FileChooserPortal {
 public:
  FileChooserPortal(unsigned code, const QString& folder) {
    const QString sender = QDBusConnection::sessionBus().baseService().mid(1).replace('.', '_');
    const QString answer = QString(R"(
path = '/org/freedesktop/portal/desktop/request/%1/' + args[2]['handle_token']
self.AddObject(path, 'org.freedesktop.portal.Request', {}, [])
names = [bytes(name).rstrip(b'\x00').decode() for name in args[2]['files']]
uris = dbus.Array(['file://%3/' + name for name in names], signature='s')
objects[path].EmitSignal('org.freedesktop.portal.Request', 'Response', 'ua{sv}', [dbus.UInt32(%2), {'uris': uris}])
ret = dbus.ObjectPath(path)
)")
                               .arg(sender)
                               .arg(code)
                               .arg(folder);
    portal_.control("AddMethod", {"", "SaveFiles", "ssa{sv}", "o", answer});
  }

 private:
  MockService portal_{BusObject{QDBusConnection::sessionBus(), "org.freedesktop.portal.Desktop",
                                "/org/freedesktop/portal/desktop", "org.freedesktop.portal.FileChooser"}};
};

const std::vector<SharedFile> kCards = {{"\x89PNG one", "image/png", "tavi-reveal-film.png"},
                                        {"\x89PNG two", "image/png", "tavi-reveal-sky.png"}};

TEST(PictureSharing, SavesEveryFileWhereThePortalSaysAndThenCopiesTheLink) {
  const ScratchFolder folder;
  const FileChooserPortal portal(0, folder.path("Pictures"));
  FakeLauncher launcher;
  const auto sharing = systemPictureSharing(Messenger::connectedPair().second, launcher);

  const Result<FilesShared> shared = waitFor(sharing->shareFiles(kCards, "https://example.org/?s=appshare"));
  ASSERT_TRUE(shared) << shared.error().message;
  EXPECT_EQ(shared->status, ShareStatus::success);
  EXPECT_EQ(shared->folder, folder.path("Pictures"));
  EXPECT_TRUE(shared->linkCopied);
  EXPECT_THAT(*listFolder(folder.path("Pictures")),
              testing::ElementsAre("tavi-reveal-film.png", "tavi-reveal-sky.png"));
  EXPECT_EQ(*readFile(folder.path("Pictures/tavi-reveal-sky.png")), "\x89PNG two");
}

TEST(PictureSharing, ACancelInThePortalWritesNothingAndAsksForNoFolder) {
  const ScratchFolder folder;
  const FileChooserPortal portal(1, folder.path());
  FakeLauncher launcher;
  launcher.chosenFolder = folder.path();
  const auto sharing = systemPictureSharing(Messenger::connectedPair().second, launcher);
  const Result<FilesShared> shared = waitFor(sharing->shareFiles(kCards, "link"));
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->status, ShareStatus::dismissed);
  EXPECT_TRUE(listFolder(folder.path())->isEmpty());
}

TEST(PictureSharing, WithoutAPortalSavesIntoAChosenFolderBesideWhatIsThere) {
  const ScratchFolder folder;
  folder.write("tavi-reveal-sky.png", "mine");
  FakeLauncher launcher;
  const auto sharing = systemPictureSharing(Messenger::connectedPair().second, launcher);
  EXPECT_EQ(waitFor(sharing->shareFiles(kCards, {}))->status, ShareStatus::dismissed);

  launcher.chosenFolder = folder.path();
  const Result<FilesShared> shared = waitFor(sharing->shareFiles(kCards, {}));
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->status, ShareStatus::success);
  EXPECT_FALSE(shared->linkCopied);
  EXPECT_EQ(*readFile(folder.path("tavi-reveal-sky.png")), "mine");
  EXPECT_EQ(*readFile(folder.path("tavi-reveal-sky-2.png")), "\x89PNG two");

  // A folder that cannot be written is an error, not a share.
  launcher.chosenFolder = folder.write("a-file", "") + "/below";
  EXPECT_FALSE(waitFor(sharing->shareFiles(kCards, {})));
}

}  // namespace
}  // namespace tavi::platform
