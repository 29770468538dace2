#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <type_traits>

namespace tavi {

// A thread that a thread kept for the purpose starts, and otherwise a std::jthread: asked to stop and joined as it
// goes. Starting a thread costs the thread that starts it a tenth of a millisecond or more while other threads run
// (the mapping of its stack waits for their page faults), which the program's start would pay a dozen times over on
// the main thread. Work that takes a std::stop_token is given the thread's. The thread's heap is grown ahead of its
// work (`growThreadHeap`).
class StartedThread {
 public:
  StartedThread() = default;
  template <class Work>
    requires(!std::is_same_v<std::decay_t<Work>, StartedThread>)
  explicit StartedThread(Work work) : state_(std::make_shared<Launch<Work>>(std::move(work))) {
    hand(state_);
  }
  StartedThread(StartedThread&&) noexcept = default;
  StartedThread& operator=(StartedThread&& other) noexcept {
    join();
    state_ = std::move(other.state_);
    return *this;
  }
  ~StartedThread() { join(); }

  bool joinable() const { return state_ != nullptr; }
  // Waits for the thread to be started, asks it to stop and waits for it to end.
  void join();

  // What the starter is handed.
  struct State {
    virtual ~State() = default;
    virtual std::jthread launch() = 0;

    std::jthread thread;
    std::atomic<bool> started = false;
  };

 private:
  template <class Work>
  struct Launch final : State {
    explicit Launch(Work work) : work(std::move(work)) {}
    std::jthread launch() override {
      return std::jthread([work = std::move(work)](std::stop_token stop) mutable {
        begin();
        if constexpr (std::is_invocable_v<Work&, std::stop_token>)
          work(std::move(stop));
        else
          work();
      });
    }
    Work work;
  };

  static void hand(std::shared_ptr<State> state);
  // On the new thread, before its work.
  static void begin();

  std::shared_ptr<State> state_;
};

}  // namespace tavi
