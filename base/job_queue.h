#pragma once

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace tavi {

// Runs jobs one after another, in the order they were given, on a thread of its own that starts with the first: for
// work that mostly waits, such as syncing files, while the thread that gives it goes on. A job is destroyed there too,
// after its result is given, so that what it holds is freed off the thread that waits for it. Destroying the queue
// waits for the jobs given.
class JobQueue {
 public:
  JobQueue() = default;
  JobQueue(const JobQueue&) = delete;
  JobQueue& operator=(const JobQueue&) = delete;
  ~JobQueue();

  // The future holds what the job returns, or the exception that it throws.
  template <class Job, class T = std::invoke_result_t<Job&>>
  std::future<T> add(Job job) {
    std::promise<T> promise;
    std::future<T> result = promise.get_future();
    push(std::packaged_task<void()>([job = std::move(job), promise = std::move(promise)]() mutable {
      try {
        if constexpr (std::is_void_v<T>) {
          job();
          promise.set_value();
        } else {
          promise.set_value(job());
        }
      } catch (...) {
        promise.set_exception(std::current_exception());
      }
    }));
    return result;
  }

 private:
  void push(std::packaged_task<void()> job);
  void serve();

  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::packaged_task<void()>> jobs_;
  bool isClosing_ = false;
  std::thread thread_;
};

}  // namespace tavi
