#include "base/mood_color.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace tavi {
namespace {

struct Corner {
  double x;
  double y;
  Oklch color;
};

constexpr std::array<Corner, 4> kCorners{{
    {0, 0, {0.25, 0.05, 240}},
    {0, 1, {0.5, 0.2, 0}},
    {1, 0, {0.6, 0.1, 200}},
    {1, 1, {0.85, 0.18, 55}},
}};
constexpr double kFalloff = -4.0;

double radians(double degrees) { return degrees * std::numbers::pi / 180; }
double cube(double value) { return value * value * value; }

double cornerWeight(const Corner& corner, double x, double y) {
  const double dx = x - corner.x;
  const double dy = y - corner.y;
  // A pull that underflowed to zero for all four corners would leave nothing to divide by.
  constexpr double kFarthest = 100;
  return std::exp(kFalloff * std::min(std::sqrt(dx * dx + dy * dy), kFarthest));
}

double encodeSrgb(double linear) {
  const double encoded = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
  return std::clamp(encoded, 0.0, 1.0);
}

std::uint32_t toByte(double fraction) { return static_cast<std::uint32_t>(std::lround(fraction * 255)); }

}  // namespace

Oklch radialMoodOklch(double x, double y) {
  std::array<double, kCorners.size()> weights{};
  double total = 0;
  for (std::size_t i = 0; i < kCorners.size(); ++i) {
    weights[i] = cornerWeight(kCorners[i], x, y);
    total += weights[i];
  }

  // Hues are averaged as directions, so the blend takes the short way round the circle.
  Oklch blend;
  double cosines = 0;
  double sines = 0;
  for (std::size_t i = 0; i < kCorners.size(); ++i) {
    const double share = weights[i] / total;
    const Oklch& color = kCorners[i].color;
    blend.lightness += color.lightness * share;
    blend.chroma += color.chroma * share;
    cosines += share * std::cos(radians(color.hue));
    sines += share * std::sin(radians(color.hue));
  }
  blend.hue = std::atan2(sines, cosines) * 180 / std::numbers::pi;
  if (blend.hue < 0) blend.hue += 360;
  return blend;
}

RgbFractions oklchToRgb(const Oklch& color) {
  const double a = color.chroma * std::cos(radians(color.hue));
  const double b = color.chroma * std::sin(radians(color.hue));
  const double l = cube(color.lightness + 0.3963377774 * a + 0.2158037573 * b);
  const double m = cube(color.lightness - 0.1055613458 * a - 0.0638541728 * b);
  const double s = cube(color.lightness - 0.0894841775 * a - 1.291485548 * b);
  return {.red = encodeSrgb(4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s),
          .green = encodeSrgb(-1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s),
          .blue = encodeSrgb(-0.0041960863 * l - 0.7034186147 * m + 1.707614701 * s)};
}

std::uint32_t moodGridColor(int column, int row) { return moodFieldColor(column, row); }

std::uint32_t moodFieldColor(double column, double row) {
  constexpr double kLast = kMoodGridLast;
  const RgbFractions rgb = oklchToRgb(radialMoodOklch(column / kLast, (kLast - row) / kLast));
  return 0xFF000000U | toByte(rgb.red) << 16U | toByte(rgb.green) << 8U | toByte(rgb.blue);
}

void fillMoodField(std::span<std::uint32_t> pixels, int side) {
  const double cellsPerPixel = static_cast<double>(kMoodGridSize) / side;
  const auto inCells = [&](int pixel) { return (pixel + 0.5) * cellsPerPixel - 0.5; };
  for (int row = 0; row < side; ++row) {
    for (int column = 0; column < side; ++column) {
      pixels[static_cast<std::size_t>(row) * side + column] = moodFieldColor(inCells(column), inCells(row));
    }
  }
}

std::span<const std::uint32_t> moodFieldPixels() {
  static const std::vector<std::uint32_t> field = [] {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kMoodFieldSide) * kMoodFieldSide);
    fillMoodField(pixels, kMoodFieldSide);
    return pixels;
  }();
  return field;
}

}  // namespace tavi
