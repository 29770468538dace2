#pragma once

#include <functional>

#include "app/model/telemetry_vocabulary.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

// Asks once how the user heard of Tavi: nine answers, or Skip.
struct HeardFromQuestionCard {
  std::function<void(AttributionSource)> onAnswer;
  Callback onSkip;

  Widget build(Context& context) const;
};

}  // namespace tavi
