#pragma once

#include "ui/core/context.h"

namespace tavi {

struct TourStep {
  QString anchorKey;  // The key of the widget to point at.
  QString title;
  QString body;
};

// Dims the window and points at one widget after another. `onDone` learns whether the tour was finished rather than
// skipped. Escape and "Skip" always end it, also at a step whose widget is not there.
void showTour(Context& context, std::vector<TourStep> steps, std::function<void(bool finished)> onDone);

}  // namespace tavi
