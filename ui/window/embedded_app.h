#pragma once

#include <functional>

#include "base/channel.h"
#include "ui/core/widget.h"

// All that a host program and the application library inside it know of each other, apart from their channels.
namespace tavi {

// What the library begins before the program has reached the display. Destroying it ends that work.
class AppPreparation {
 public:
  virtual ~AppPreparation() = default;
};

struct AppEmbedding {
  Messenger messenger;
  std::function<void(Widget)> setRoot;  // Shows a tree in the main window, which opens with the first.
  AppPreparation* prepared = nullptr;   // The library's own, kept by the caller for as long as the App lives.
};

// The running application. Destroying it takes its tree down and ends its work.
class EmbeddedApp {
 public:
  virtual ~EmbeddedApp() = default;
};

}  // namespace tavi

// The library's two exported symbols, each called once, on the main thread; the caller owns the results.
// The first comes before anything else of the program, the application object included.
extern "C" tavi::AppPreparation* taviPrepareApp();
extern "C" tavi::EmbeddedApp* taviStartApp(const tavi::AppEmbedding& embedding);
