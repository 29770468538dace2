#include "base/started_thread.h"

#include <deque>
#include <mutex>

#include "base/memory.h"

namespace tavi {
namespace {

// Most threads of the start allocate a few megabytes at most.
constexpr size_t kThreadHeap = 4 << 20;

// Never destroyed, nor its thread ended: a thread may still be handed over as the program ends.
class Starter {
 public:
  Starter() {
    std::thread([this] { run(); }).detach();
  }

  void add(std::shared_ptr<StartedThread::State> state) {
    {
      const std::lock_guard lock(mutex_);
      waiting_.push_back(std::move(state));
    }
    ++added_;
    added_.notify_one();
  }

 private:
  void run() {
    while (true) {
      const unsigned seen = added_.load();
      std::shared_ptr<StartedThread::State> next;
      {
        const std::lock_guard lock(mutex_);
        if (!waiting_.empty()) {
          next = std::move(waiting_.front());
          waiting_.pop_front();
        }
      }
      if (!next) {
        added_.wait(seen);
        continue;
      }
      next->thread = next->launch();
      next->started.store(true, std::memory_order_release);
      next->started.notify_all();
    }
  }

  std::mutex mutex_;
  std::deque<std::shared_ptr<StartedThread::State>> waiting_;
  std::atomic<unsigned> added_ = 0;
};

Starter& starter() {
  static Starter& kept = *new Starter;
  return kept;
}

}  // namespace

void StartedThread::hand(std::shared_ptr<State> state) { starter().add(std::move(state)); }

void StartedThread::begin() { growThreadHeap(kThreadHeap); }

void StartedThread::join() {
  const std::shared_ptr<State> state = std::exchange(state_, nullptr);
  if (!state) return;
  state->started.wait(false, std::memory_order_acquire);
  state->thread = {};
}

}  // namespace tavi
