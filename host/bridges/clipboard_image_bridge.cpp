#include "host/bridges/clipboard_image_bridge.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "base/channels/clipboard_image.h"

namespace tavi::host {
namespace {

namespace contract = channels::clipboard_image;

ChannelReply writePng(const Json& arguments) {
  const auto bytes =
      QByteArray::fromBase64Encoding(arguments.toText().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!arguments.isString() || !bytes) return ChannelError{"bad-args", "Expected PNG bytes"};
  const QImage image = QImage::fromData(*bytes);
  if (image.isNull()) return ChannelError{contract::kDecodeFailed, "Could not decode PNG"};
  QClipboard* const clipboard = QGuiApplication::clipboard();
  clipboard->setImage(image);
  return Json(clipboard->mimeData() && clipboard->mimeData()->hasImage());
}

}  // namespace

ClipboardImageBridge::ClipboardImageBridge(Messenger messenger) : channel_(std::move(messenger), contract::kName) {
  channel_.handle(contract::writePng, writePng);
}

}  // namespace tavi::host
