#include "host/panels/panel_style.h"

#include "ui/ui.h"

namespace tavi::host {

PanelStyle PanelStyle::of(const Context& context) {
  const auto* style = context.find<PanelStyle>();
  return style ? *style : PanelStyle();
}

Widget PanelTheme::build(Context& context) const {
  context.watch(appearance.settings);
  const platform::AppearanceSettings& settings = appearance.settings.value();
  std::optional<bool> chosen;
  if (chosenDark) {
    context.watch(*chosenDark);
    chosen = chosenDark->value();
  }
  const PanelStyle style{.dark = chosen.value_or(settings.dark), .composited = composited};
  return child | textStyle({.height = 1.2, .color = style.primary()}) | provide(style) |
         provide(Motion{.reduced = settings.reduceMotion});
}

Widget shrinkingLine(QString text, TextStyle style, double smallestScale) {
  return LayoutBuilder{[=](Context&, const Constraints& room) -> Widget {
    constexpr double kSizeStep = 0.25;
    const double smallest = *style.size * smallestScale;
    double size = *style.size;
    while (size > smallest && TextPainter(text, style.withSize(size)).width() > room.maxWidth) size -= kSizeStep;
    return oneLine(text, style.withSize(std::max(size, smallest)));
  }};
}

}  // namespace tavi::host
