#include "host/bridges/clipboard_image_bridge.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace tavi::host {
namespace {

ChannelReply writePng(const Json& arguments) {
  const auto bytes =
      QByteArray::fromBase64Encoding(arguments.toText().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!arguments.isString() || !bytes) return ChannelError{"bad-args", "Expected PNG bytes"};
  const QImage image = QImage::fromData(*bytes);
  if (image.isNull()) return ChannelError{"decode-failed", "Could not decode PNG"};
  QClipboard* const clipboard = QGuiApplication::clipboard();
  clipboard->setImage(image);
  return Json(clipboard->mimeData() && clipboard->mimeData()->hasImage());
}

}  // namespace

ClipboardImageBridge::ClipboardImageBridge(Messenger messenger)
    : channel_(std::move(messenger), "korvia/clipboard_image") {
  channel_.handle("writePng", writePng);
}

}  // namespace tavi::host
