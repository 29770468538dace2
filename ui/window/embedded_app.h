#pragma once

#include <functional>

#include "base/channel.h"
#include "ui/core/widget.h"

// All that a host program and the application library inside it know of each other, apart from their channels.
namespace tavi {

struct AppEmbedding {
  Messenger messenger;
  std::function<void(Widget)> setRoot;  // Shows a tree in the main window, which opens with the first.
};

// The running application. Destroying it takes its tree down and ends its work.
class EmbeddedApp {
 public:
  virtual ~EmbeddedApp() = default;
};

}  // namespace tavi

// The library's one exported symbol. Called once, on the main thread; the caller owns the result.
extern "C" tavi::EmbeddedApp* taviStartApp(const tavi::AppEmbedding& embedding);
