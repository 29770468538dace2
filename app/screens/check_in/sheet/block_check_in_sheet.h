#pragma once

#include <functional>
#include <optional>

#include "app/model/shell_intents.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

// The form of a work-block check-in: its questions scroll above the "Capture" row. Nothing is stored before that is
// pressed; when storing fails, the form keeps its answers and says so.
struct BlockCheckInSheet {
  bool linked = false;  // Clarity and say are asked only with a linked account.
  std::optional<int> initialRating;
  std::optional<MoodPoint> initialPoint;
  // After a capture exactly one of these two runs. Without `onReflect` no reflection is offered.
  Callback onDone;
  std::function<void(const ReflectionHandoff&)> onReflect;
  // On Escape, unless a note would be lost.
  Callback onCancel;

  static StatePtr createState();
};

}  // namespace tavi
