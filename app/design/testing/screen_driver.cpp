#include "app/design/testing/screen_driver.h"

#include "ui/ui.h"

namespace tavi {

Widget inAppFrame(Widget page, Brightness brightness) {
  return std::move(page) | CanvasBackdrop{} | Overlay{} | Themed{buildAppTheme(brightness, true)};
}

void saveScreenshots(const QString& name, const Widget& page, const ScreenshotOptions& options) {
  for (const auto [brightness, word] : {std::pair{Brightness::light, "light"}, {Brightness::dark, "dark"}}) {
    for (const double width : options.widths) {
      const QString file = fmt("{}-{}-{}", name, word, roundToInt(width));
      SCOPED_TRACE(file.toStdString());
      const Widget frame = inAppFrame(page, brightness);
      UiDriver ui(options.around ? options.around(frame) : frame,
                  {.size = {width, options.height}, .clock = options.clock});
      if (options.prepare) options.prepare(ui);
      ui.settle();
      ui.saveScreenshot(file);
    }
  }
}

}  // namespace tavi
