#pragma once

#include "base/first_frame.h"
#include "base/task.h"

namespace tavi {

// Resumes on the turn of the event loop after the first frame is shown, or at once where nothing waits for one.
inline Task<> untilFirstFrame() {
  const Promise<> shown;
  const Subscription heard = afterFirstFrame([shown] { shown.resolve(); });
  co_await shown.future();
}

}  // namespace tavi
