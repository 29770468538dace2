#pragma once

#include <optional>
#include <vector>

#include "ui/paint/canvas.h"
#include "ui/text/text_style.h"

// The short strips of the sleep panels: one mark a night or a day, over a hairline one pixel above the bottom edge,
// all in one ink.
namespace tavi {

struct NightBand {
  double upper = 0;
  double lower = 0;

  bool operator==(const NightBand&) const = default;
};

struct NightScale {
  double max = 0;
  double min = 0;

  bool operator==(const NightScale&) const = default;
};

// The baseline alone.
struct BaselineRulePainter {
  Color ink;

  void operator()(Canvas& canvas, QSizeF size) const;
};

// A dot for each night with a value, on the given scale, over a shaded usual band. Without a scale, the baseline only.
struct UsualBandDotsPainter {
  std::vector<std::optional<double>> points;
  std::optional<NightBand> band;
  std::optional<NightScale> scale;
  Color ink;

  void operator()(Canvas& canvas, QSizeF size) const;
};

// The same dots, with the scale and the band taken from the nights themselves: the band is the middle half of the
// values once at least five nights have one, and the scale runs over the values and the band.
struct OwnRangeDotsPainter {
  static constexpr int kLeastNightsForBand = 5;

  std::vector<std::optional<double>> points;
  Color ink;

  void operator()(Canvas& canvas, QSizeF size) const;
};

// A bar for each count, in proportion to the largest; a dash where the count is missing, nothing for 0.
struct CountBarsPainter {
  std::vector<std::optional<int>> counts;
  Color ink;
  TextStyle dashStyle;

  void operator()(Canvas& canvas, QSizeF size) const;
};

// Where a value lies on the strip: the baseline for a scale of no height.
double nightStripY(double value, NightScale scale, double height);

}  // namespace tavi
