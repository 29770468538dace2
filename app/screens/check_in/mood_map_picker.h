#pragma once

#include <functional>
#include <optional>

#include "app/model/check_in.h"
#include "ui/core/widget.h"

namespace tavi {

// The mood map with its four edge words and a caption that names the chosen band. A tap, a drag or an arrow key reports
// each new cell once; the owner keeps the point. It needs a bounded width.
struct MoodMapPicker {
  std::optional<MoodPoint> point;
  std::function<void(MoodPoint)> onChanged;
  QString prompt = "Tap where this block sat";  // The caption while there is no point.

  static StatePtr createState();
};

}  // namespace tavi
