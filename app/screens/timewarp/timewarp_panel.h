#pragma once

#include <functional>

#include "app/checkins/timewarp.h"
#include "ui/core/context.h"

namespace tavi {

// Gives the read of the last so many days.
using TimewarpSource = std::function<TimewarpRead(int days)>;

// Opens the replay over the window, paused on its first beat. It is dark in both themes. `onUnpack` runs after it has
// closed; without it the replay does not offer to unpack the period.
void showTimewarp(Context& context, TimewarpSource reader, std::function<void(const TimewarpRead&)> onUnpack = {});

}  // namespace tavi
