#pragma once

#include <cstdint>

class QColor;

namespace tavi {

// An sRGB colour of 8 bits a channel: `Color(0xAARRGGBB)`. The default is transparent.
class Color {
 public:
  constexpr Color() = default;
  constexpr explicit Color(std::uint32_t argb) : argb_(argb) {}

  // An opaque colour from 0xRRGGBB.
  static constexpr Color rgb(std::uint32_t rgb) { return Color(0xFF000000 | rgb); }
  // Channels from 0 to 1.
  static constexpr Color fromUnit(double red, double green, double blue, double alpha = 1) {
    return Color(channel(alpha) << 24 | channel(red) << 16 | channel(green) << 8 | channel(blue));
  }
  // Channel by channel, alpha included.
  static Color lerp(Color from, Color to, double t);

  static const Color transparent, black, white;

  constexpr std::uint32_t argb() const { return argb_; }
  constexpr int alpha() const { return argb_ >> 24; }
  constexpr int red() const { return argb_ >> 16 & 0xFF; }
  constexpr int green() const { return argb_ >> 8 & 0xFF; }
  constexpr int blue() const { return argb_ & 0xFF; }
  constexpr double opacity() const { return alpha() / 255.0; }

  // The alpha replaced by `opacity` (0 to 1).
  constexpr Color withAlpha(double opacity) const { return Color(channel(opacity) << 24 | (argb_ & 0xFFFFFF)); }
  // The alpha multiplied by `factor`.
  constexpr Color faded(double factor) const { return withAlpha(opacity() * factor); }
  // This colour composited over `background`.
  Color over(Color background) const;

  QColor toQColor() const;
  constexpr bool operator==(const Color&) const = default;

 private:
  static constexpr std::uint32_t channel(double unit) {
    return unit >= 1 ? 255 : unit > 0 ? static_cast<std::uint32_t>(unit * 255 + 0.5) : 0;
  }

  std::uint32_t argb_ = 0;
};

inline constexpr Color Color::transparent{}, Color::black{0xFF000000}, Color::white{0xFFFFFFFF};

}  // namespace tavi
