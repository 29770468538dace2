#pragma once

#include "app/model/interference.h"
#include "base/notifier.h"
#include "base/result.h"
#include "ui/core/widget.h"

namespace tavi {

// The interference line and the reflection cadence, which it stores in the starting model. Nothing without a model.
struct InterferenceLineSection {
  Callback onConnectChat;

  static StatePtr createState();
};

// What follows once a new notch is stored: the usage event, and system notifications for a notch that may send them.
Result<> followNotchChange(const Context& context, std::optional<InterferenceNotch> previous, InterferenceNotch notch,
                           const QString& surface);

}  // namespace tavi
