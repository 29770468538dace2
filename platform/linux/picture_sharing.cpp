#include "platform/picture_sharing.h"

#include <QClipboard>
#include <QGuiApplication>

#include "base/channels/clipboard_image.h"
#include "base/files.h"
#include "platform/launcher.h"

namespace tavi::platform {
namespace {

// A picture to share is for others to open: not private, unlike the app's own files.
constexpr int kSharedFileMode = 0644;

class DesktopPictureSharing final : public PictureSharing {
 public:
  DesktopPictureSharing(Messenger host, Launcher& launcher)
      : clipboardImage_(std::move(host), channels::clipboard_image::kName), launcher_(launcher) {}

  Task<bool> copyImage(QByteArray png) override {
    const ChannelReply reply =
        co_await clipboardImage_.invoke(channels::clipboard_image::writePng, QString::fromLatin1(png.toBase64()));
    co_return reply && reply->isTrue();
  }

  void copyText(const QString& text) override { QGuiApplication::clipboard()->setText(text); }

  Task<Result<std::optional<QString>>> saveImage(QByteArray png, QString suggestedName) override {
    const auto path = co_await launcher_.chooseFileToSave("Save image", suggestedName);
    if (!path) co_return std::optional<QString>();
    if (const Result<> written = writeFileAtomically(*path, png); !written) co_return written.error();
    if (const Result<> opened = setFileMode(*path, kSharedFileMode); !opened) co_return opened.error();
    co_return path;
  }

 private:
  MethodChannel clipboardImage_;
  Launcher& launcher_;
};

}  // namespace

std::unique_ptr<PictureSharing> systemPictureSharing(Messenger host, Launcher& launcher) {
  return std::make_unique<DesktopPictureSharing>(std::move(host), launcher);
}

}  // namespace tavi::platform
