#pragma once

#include "base/channel.h"

namespace tavi::host {

// korvia/clipboard_image: puts an image on the clipboard. Its bytes travel as base64 text.
class ClipboardImageBridge {
 public:
  explicit ClipboardImageBridge(Messenger messenger);

 private:
  MethodChannel channel_;
};

}  // namespace tavi::host
