#include "base/first_frame.h"

#include <list>

#include "base/log.h"

namespace tavi {
namespace {

struct Held {
  Clock* clock = nullptr;
  bool waiting = false;
  std::list<std::shared_ptr<Callback>> work;
  Subscription patience;
  Subscription release;  // The turn of the event loop after the first frame.
};

// Never destroyed: the program may end while a timer of its clock still waits.
Held& held() {
  static Held& state = *new Held;
  return state;
}

void runHeldWork() {
  Held& state = held();
  state.waiting = false;
  state.patience.cancel();
  // Work may hand in more work, which then runs at once.
  for (const std::shared_ptr<Callback>& work : std::exchange(state.work, {})) {
    if (*work) runGuarded("Work after the first frame", std::exchange(*work, nullptr));
  }
}

}  // namespace

void holdUntilFirstFrame(Clock& clock, Duration patience) {
  Held& state = held();
  state.clock = &clock;
  state.waiting = true;
  state.patience = clock.after(patience, runHeldWork);
}

Subscription afterFirstFrame(Callback work) {
  Held& state = held();
  if (!state.waiting) {
    work();
    return {};
  }
  const auto kept = std::make_shared<Callback>(std::move(work));
  state.work.push_back(kept);
  return Subscription([kept] { *kept = nullptr; });
}

void runAfterFirstFrame(Callback work) {
  Held& state = held();
  if (!state.waiting) return work();
  state.work.push_back(std::make_shared<Callback>(std::move(work)));
}

bool isWaitingForFirstFrame() { return held().waiting; }

void firstFrameShown() {
  Held& state = held();
  if (!state.waiting || state.release) return;
  state.release = state.clock->after(Duration{}, [] {
    held().release.cancel();
    runHeldWork();
  });
}

}  // namespace tavi
