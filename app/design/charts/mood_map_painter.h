#pragma once

#include <optional>
#include <vector>

#include "app/model/check_in.h"
#include "base/clock.h"
#include "ui/decoration/custom_paint.h"

namespace tavi {

// What the map lies on, in both themes.
inline constexpr Color kMoodMapGround = Color::rgb(0x1A1A2E);

// A ring that spreads from a newly chosen cell.
struct MoodMapRipple {
  static constexpr Duration kLifetime = 600ms;

  MoodPoint cell;
  DateTime createdAt;

  // From 0 to 1, where it is finished.
  double progressAt(DateTime now) const;
};

// The coloured cells of the mood map, the ripples as old as the clock makes them, and a ring on the chosen cell.
struct MoodMapPainter {
  std::optional<MoodPoint> selected;
  std::vector<MoodMapRipple> ripples;
  const Clock& clock;

  void operator()(Canvas& canvas, QSizeF size) const;
};

}  // namespace tavi
