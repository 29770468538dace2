#include "app/shell/window/app_frame.h"

#include "app/design/design.h"

namespace tavi {

Widget AppFrame::build(Context& context) const {
  context.watch(appearance.settings);
  const platform::AppearanceSettings& desktop = appearance.settings.value();
  const bool dark = themeMode == ThemeMode::system ? desktop.dark : themeMode == ThemeMode::dark;
  return child | CanvasBackdrop{} | Overlay{} |
         FadingTheme{dark ? Brightness::dark : Brightness::light, reduceTransparency} |
         provide(Motion{.reduced = desktop.reduceMotion});
}

}  // namespace tavi
