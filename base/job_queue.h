#pragma once

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace tavi {

// Runs jobs one after another, in the order they were given, on a thread of its own that starts with the first: for
// work that mostly waits, such as syncing files, while the thread that gives it goes on. Destroying the queue waits for
// the jobs given.
class JobQueue {
 public:
  JobQueue() = default;
  JobQueue(const JobQueue&) = delete;
  JobQueue& operator=(const JobQueue&) = delete;
  ~JobQueue();

  // The future holds what the job returns, or the exception that it throws.
  template <class Job, class T = std::invoke_result_t<Job&>>
  std::future<T> add(Job job) {
    std::packaged_task<T()> task(std::move(job));
    std::future<T> result = task.get_future();
    push(std::packaged_task<void()>([task = std::move(task)]() mutable { task(); }));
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
