#pragma once

#include "app/design/testing/screen_driver.h"
#include "app/screens/common/controller_scope.h"
#include "app/state/testing/controller_rig.h"

namespace tavi {

// A controller with a way to show views under it. Declare a driver after the rig, so that it goes first.
class ScreenRig : public ControllerRig {
 public:
  using ControllerRig::ControllerRig;

  UiDriver show(Widget page, QSizeF size = {1100, 800}, Brightness brightness = Brightness::dark) {
    return UiDriver(inScope(inAppFrame(std::move(page), brightness)), {.size = size, .clock = &clock});
  }

  void saveScreenshots(const QString& name, const Widget& page, ScreenshotOptions options = {}) {
    options.clock = &clock;
    options.around = [this](Widget frame) { return inScope(std::move(frame)); };
    tavi::saveScreenshots(name, page, options);
  }

 protected:
  virtual Widget inScope(Widget frame) { return TaviControllerScope{controller(), std::move(frame)}; }
};

}  // namespace tavi
