#pragma once

#include <optional>

#include "ui/paint/color.h"

namespace tavi {

// IBM Plex Sans (whose figures are tabular), IBM Plex Serif, Playfair Display, and the system's monospace family.
enum class FontFamily { sans, serif, display, mono };

enum class TextAlign { start, center, end };

// How text looks. What is not set comes from the surrounding `textStyle(…)`; in the end sans, 14, weight 400, black.
struct TextStyle {
  std::optional<FontFamily> family;
  std::optional<double> size;
  std::optional<int> weight;
  std::optional<double> letterSpacing;
  // The line height, as a multiple of the size.
  std::optional<double> height;
  std::optional<Color> color;
  std::optional<bool> italic;
  std::optional<bool> underline;
  std::optional<bool> strikeThrough;
  std::optional<Color> background;

  // This style with whatever `changes` sets: `body.with({.size = 13, .color = ink})`.
  TextStyle with(const TextStyle& changes) const;
  TextStyle withColor(Color value) const { return with({.color = value}); }
  TextStyle withSize(double value) const { return with({.size = value}); }
  TextStyle withWeight(int value) const { return with({.weight = value}); }

  bool operator==(const TextStyle&) const = default;
};

}  // namespace tavi
