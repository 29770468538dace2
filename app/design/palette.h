#pragma once

#include "app/model/dashboard_range.h"
#include "ui/paint/color.h"
#include "ui/paint/text_style.h"

namespace tavi {

enum class Brightness { light, dark };

// What a monospace style may change: `theme.mono({.size = 10})`.
struct MonoOptions {
  std::optional<Color> color;
  std::optional<double> size;
};

// The colours of canvas, surfaces, hairlines, glass, ink and accent.
struct SurfacePalette {
  Color canvas;
  Color canvasGlow;
  Color surface;
  Color surfaceRaised;
  Color line;
  Color lineFaint;
  Color glass;
  Color glassSheen;
  Color glassEdge;
  Color glassEdgeLow;
  double canvasOpacity = 1;
  double canvasGlowOpacity = 1;
  bool reducedTransparency = false;
  Color ink;
  Color inkSecondary;
  Color inkTertiary;
  Color accent;
  Color accentSoft;
  Color accentStrong;
  Color onAccent;
  Color hover;

  // For readings, values and timestamps: 11.5, in the secondary ink.
  TextStyle mono(const MonoOptions& options = {}) const;
  // For upper-case eyebrows and section labels: 10.5, spaced, in the secondary ink.
  TextStyle monoLabel(const MonoOptions& options = {}) const;

  // This palette at 0 and `other` at 1. The flag changes half way.
  SurfacePalette lerp(const SurfacePalette& other, double t) const;

  bool operator==(const SurfacePalette&) const = default;
};

// The state colours: lime and green are good, moss flat, amber strained, orange an alert.
struct StatusPalette {
  Color lime;
  Color green;
  Color moss;
  Color amber;
  Color orange;
  Color track;

  Color of(TaviStateTint tint) const;
  StatusPalette lerp(const StatusPalette& other, double t) const;

  bool operator==(const StatusPalette&) const = default;
};

const SurfacePalette& surfacePalette(Brightness brightness);
const StatusPalette& statusPalette(Brightness brightness);

// The palette with opaque glass and canvas.
SurfacePalette deriveSurfacePalette(SurfacePalette palette);

// For captions of several lines on a backdrop that is dark in both themes.
TextStyle monoCaption(const MonoOptions& options = {});

}  // namespace tavi
