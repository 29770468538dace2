#pragma once

#include "platform/appearance.h"
#include "ui/core/context.h"
#include "ui/paint/color.h"
#include "ui/paint/text_style.h"

namespace tavi::host {

// The look that both floating panels share.
struct PanelStyle {
  bool dark = false;
  // Whether the desktop shows through where the panel paints nothing. If not, panels are solid and square.
  bool composited = false;

  static PanelStyle of(const Context& context);

  Color primary() const { return dark ? Color::white.withAlpha(0.9) : Color::black.withAlpha(0.85); }
  Color secondary() const { return dark ? Color::white.withAlpha(0.6) : Color::black.withAlpha(0.6); }
  Color separator() const { return dark ? Color::white.withAlpha(0.12) : Color::black.withAlpha(0.12); }
  Color background() const { return dark ? Color::rgb(0x26272B) : Color::rgb(0xF1F1F0); }
  double cornerRadius() const { return composited ? 10 : 0; }

  bool operator==(const PanelStyle&) const = default;
};

// The root of a panel: gives its child a `PanelStyle` and a `Motion` that follow the desktop's settings, and the App's
// choice of light or dark where it has made one.
struct PanelTheme {
  const platform::Appearance& appearance;
  bool composited = false;
  Widget child;
  const ValueNotifier<std::optional<bool>>* chosenDark = nullptr;  // Absent follows the desktop.
  Widget build(Context& context) const;
};

// One line of text that shrinks to `smallestScale` of its size before it is cut. The style must have a size.
Widget shrinkingLine(QString text, TextStyle style, double smallestScale);

}  // namespace tavi::host
