#pragma once

#include <functional>
#include <optional>

#include "app/model/shell_intents.h"
#include "base/task.h"
#include "ui/core/context.h"

namespace tavi {

struct BlockCheckInOptions {
  std::optional<int> initialRating;
  std::optional<MoodPoint> initialPoint;
  // Makes the conversation that takes the form's place. Without it "Help me reflect" is not offered.
  std::function<Widget(const ReflectionHandoff&)> reflectionChat;
};

// Opens the thirty-second check-in at once, under the `TaviControllerScope`. A tap outside does not close it.
// When it has closed, the future says whether a check-in was captured.
Future<bool> showBlockCheckInSheet(Context& context, BlockCheckInOptions options = {});

}  // namespace tavi
