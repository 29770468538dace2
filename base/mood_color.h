#pragma once

#include <cstdint>
#include <span>

// The colour of a place on the mood map, shared by the app's marks and the host's floating panel so that a cell looks
// the same in both. Four corner colours are blended in OKLCH, each pulling less the farther away it is.
namespace tavi {

// The mood map is a square of this many cells a side.
inline constexpr int kMoodGridSize = 32;
inline constexpr int kMoodGridLast = kMoodGridSize - 1;

struct Oklch {
  double lightness = 0;
  double chroma = 0;
  double hue = 0;  // Degrees, 0 <= hue < 360.
};

// Gamma-encoded sRGB, each channel in 0..1.
struct RgbFractions {
  double red = 0;
  double green = 0;
  double blue = 0;
};

// The blend at a point of the unit square, `y` counted upward. A point outside the square still has a colour.
Oklch radialMoodOklch(double x, double y);

RgbFractions oklchToRgb(const Oklch& color);

// The opaque colour of a cell as 0xAARRGGBB. Row 0 is the top row.
std::uint32_t moodGridColor(int column, int row);

// The colour of any point of the map, counted in cells: at a cell's centre (a whole column and row) it is that cell's
// colour, and between centres it shades on, so that the map can be drawn as a smooth field at any size.
std::uint32_t moodFieldColor(double column, double row);

// The whole map as `side` × `side` opaque 0xAARRGGBB pixels, row by row from the top, each pixel taking the colour at
// its centre.
void fillMoodField(std::span<std::uint32_t> pixels, int side);

// The side of the field as the map draws it: fine enough that drawn smoothly at any size it shows neither cells nor
// steps.
inline constexpr int kMoodFieldSide = 256;

// That field, filled once and kept for the run.
std::span<const std::uint32_t> moodFieldPixels();

}  // namespace tavi
