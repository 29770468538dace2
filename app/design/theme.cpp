#include "app/design/theme.h"

#include "base/numbers.h"
#include "ui/ui.h"

namespace tavi {
namespace {

TextTheme buildTextTheme(const SurfacePalette& palette) {
  const auto style = [](double size, int weight, double spacing, double height, Color color) {
    return TextStyle{FontFamily::sans, size, weight, spacing, height, color};
  };
  return {
      .displaySmall = style(36, 400, 0, 1.22, palette.ink),
      .headlineLarge = style(32, 400, 0, 1.25, palette.ink),
      .headlineMedium = style(28, 300, -0.5, 1.29, palette.ink),
      .headlineSmall = style(24, 400, 0, 1.33, palette.ink),
      .titleLarge = style(22, 400, 0, 1.27, palette.ink),
      .titleMedium = style(16, 600, 0.15, 1.5, palette.ink),
      .titleSmall = style(14, 500, 0.1, 1.43, palette.ink),
      .bodyLarge = style(16, 400, 0.15, 1.5, palette.ink),
      .bodyMedium = style(14, 400, 0.1, 1.5, palette.inkSecondary),
      .bodySmall = style(12, 400, 0.2, 1.33, palette.inkSecondary),
      .labelLarge = style(14, 500, 0.1, 1.43, palette.ink),
      .labelMedium = style(12, 500, 0.5, 1.33, palette.ink),
      .labelSmall = style(11, 500, 0.5, 1.45, palette.ink),
  };
}

ProseStyles buildProseStyles(const SurfacePalette& palette) {
  return {
      .ink = palette.ink,
      .mutedInk = palette.inkSecondary,
      .panel = palette.surface,
      .rule = palette.line,
      .labelStyle = {FontFamily::sans, 10, 500, 0.8, 1.3, palette.inkSecondary},
      .figureStyle = palette.mono({.size = 11}).with({.height = 1.25}),
      .bodyStyle = {.family = FontFamily::sans, .size = 13, .height = 1.45, .color = palette.ink},
  };
}

ControlStyle buildControlStyle(const Theme& theme) {
  return {
      .canvas = theme.canvas,
      .surface = theme.surface,
      .surfaceRaised = theme.surfaceRaised,
      .line = theme.line,
      .ink = theme.ink,
      .inkSecondary = theme.inkSecondary,
      .inkTertiary = theme.inkTertiary,
      .accent = theme.accent,
      .accentSoft = theme.accentSoft,
      .accentStrong = theme.accentStrong,
      .onAccent = theme.onAccent,
      .hover = theme.hover,
      .error = theme.status.orange,
      .onError = theme.isDark() ? Color(0xFF0B0B0F) : Color::white,
      .text = theme.text.bodyMedium,
  };
}

// `darkness` runs from 0, the light theme, to 1, the dark one.
Theme makeTheme(double darkness, bool reduceTransparency) {
  using enum Brightness;
  const SurfacePalette plain = surfacePalette(light).lerp(surfacePalette(dark), darkness);
  const SurfacePalette palette = reduceTransparency ? deriveSurfacePalette(plain) : plain;
  Theme theme{palette, darkness < 0.5 ? light : dark, statusPalette(light).lerp(statusPalette(dark), darkness),
              buildTextTheme(palette), buildProseStyles(palette)};
  theme.controls = buildControlStyle(theme);
  return theme;
}

// Themes must live as long as the process, so a fade passes through a fixed few: one for each of its frames.
const Theme& themeAt(double darkness, bool reduceTransparency) {
  constexpr int kSteps = 12;
  static std::optional<Theme> themes[kSteps + 1][2];
  const int step = roundToInt(darkness * kSteps);
  std::optional<Theme>& theme = themes[step][reduceTransparency];
  if (!theme) theme = makeTheme(double(step) / kSteps, reduceTransparency);
  return *theme;
}

double darknessOf(Brightness brightness) { return brightness == Brightness::dark ? 1 : 0; }

}  // namespace

const Theme& buildAppTheme(Brightness brightness, bool reduceTransparency) {
  return themeAt(darknessOf(brightness), reduceTransparency);
}

const Theme& Theme::of(const Context& context) {
  const auto* const provided = context.find<const Theme*>();
  return provided ? **provided : buildAppTheme(Brightness::dark);
}

TextStyle Theme::display(double size) const {
  return {.family = FontFamily::display, .size = size, .weight = 500, .letterSpacing = 0, .height = 1.1, .color = ink};
}

Widget Themed::build(Context&) const { return child | ControlTheme{theme.controls} | provide(&theme); }

Widget FadingTheme::build(Context&) const {
  return Animated{
      .value = darknessOf(brightness), .duration = 200ms, .curve = Curve::linear, .builder = [*this](double darkness) {
        return child | Themed{themeAt(darkness, reduceTransparency)};
      }};
}

Widget CanvasBackdrop::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const Gradient glow{.from = {-0.7, -0.9},
                      .radius = 1.5,
                      .colors = {theme.canvasGlow.withAlpha(theme.canvasGlowOpacity).over(theme.canvas), theme.canvas}};
  return Stack{.expand = true, .children = {Box{.gradient = glow} | RasterCache{}, child}};
}

}  // namespace tavi
