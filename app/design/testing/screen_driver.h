#pragma once

#include "app/design/theme.h"
#include "base/testing/testing.h"
#include "ui/testing/ui_driver.h"

namespace tavi {

// A page as the app shows it: on the canvas, under a theme, with room for dialogs.
Widget inAppFrame(Widget page, Brightness brightness = Brightness::dark);

struct ScreenshotOptions {
  std::vector<double> widths{900, 1400};
  double height = 800;
  FakeClock* clock = nullptr;
  // Wraps the whole frame, for scopes that dialogs must find too.
  std::function<Widget(Widget)> around;
  // Runs before each picture is taken, to open a dialog, say.
  std::function<void(UiDriver&)> prepare;
};

// Leaves `screens/<name>-<light|dark>-<width>.png` in the build folder. An overflow in any of them fails the test.
void saveScreenshots(const QString& name, const Widget& page, const ScreenshotOptions& options = {});

}  // namespace tavi
