#pragma once

#include "app/design/palette.h"
#include "ui/controls/control_style.h"

namespace tavi {

// The type scale, in IBM Plex Sans. Body medium and small are in the secondary ink, the others in ink.
struct TextTheme {
  TextStyle displaySmall;    // 36
  TextStyle headlineLarge;   // 32
  TextStyle headlineMedium;  // 28, light
  TextStyle headlineSmall;   // 24
  TextStyle titleLarge;      // 22
  TextStyle titleMedium;     // 16, semibold
  TextStyle titleSmall;      // 14, medium
  TextStyle bodyLarge;       // 16
  TextStyle bodyMedium;      // 14: what all text inherits
  TextStyle bodySmall;       // 12
  TextStyle labelLarge;      // 14, medium
  TextStyle labelMedium;     // 12, medium
  TextStyle labelSmall;      // 11, medium
};

// For running text and charts that are handed their styles as one bundle.
struct ProseStyles {
  Color ink;
  Color mutedInk;
  Color panel;
  Color rule;
  TextStyle labelStyle;
  TextStyle figureStyle;
  TextStyle bodyStyle;
  double blockSpacing = 12;
};

// Every colour and text style that a screen draws with: `theme.ink`, `theme.status.amber`, `theme.text.titleSmall`,
// `theme.monoLabel()`. Themes live as long as the process, so a painter or handler may capture one by reference.
struct Theme : SurfacePalette {
  Brightness brightness = Brightness::dark;
  StatusPalette status;
  TextTheme text;
  ProseStyles prose;
  ControlStyle controls;

  // The dark theme where none was given.
  static const Theme& of(const Context& context);

  bool isDark() const { return brightness == Brightness::dark; }

  // The display face, for a screen's one large heading.
  TextStyle display(double size) const;
};

const Theme& buildAppTheme(Brightness brightness, bool reduceTransparency = false);

// Gives the theme to everything below, the controls included.
struct Themed {
  const Theme& theme;
  Widget child;

  Widget build(Context& context) const;
};

// Gives that brightness's theme to everything below, and fades to the other when it changes.
struct FadingTheme {
  Brightness brightness;
  bool reduceTransparency = false;
  Widget child;

  Widget build(Context& context) const;
};

// The window's canvas with its soft glow, behind the child.
struct CanvasBackdrop {
  Widget child;

  Widget build(Context& context) const;
};

}  // namespace tavi
