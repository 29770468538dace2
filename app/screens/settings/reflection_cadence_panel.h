#pragma once

#include "app/model/starting_model.h"
#include "ui/core/widget.h"

namespace tavi {

// How often the app asks for a reflection. Its owner keeps the choice.
struct ReflectionCadencePanel {
  ReflectionCadence cadence = ReflectionCadence::dailyCheckIn;
  std::function<void(ReflectionCadence)> onChanged;
  // Whether it opens by referring to the interference line above it.
  bool underInterferenceLine = true;

  Widget build(Context& context) const;
};

}  // namespace tavi
