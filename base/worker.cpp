#include "base/worker.h"

#include "base/started_thread.h"

namespace tavi {

void WorkerLink::post(Callback message) const {
  postToMainThread([stop = stop_, message = std::move(message)] {
    if (!stop.stop_requested()) message();
  });
}

Task<> runOnThread(std::function<void(const WorkerLink&)> work) {
  const Promise<> done;
  const StartedThread thread([&](std::stop_token stop) {
    const WorkerLink link(std::move(stop));
    try {
      work(link);
      link.post([&done] { done.resolve(); });
    } catch (...) {
      link.post([&done, exception = std::current_exception()] { done.fail(exception); });
    }
  });
  co_await done.future();
}

}  // namespace tavi
