#include "base/job_queue.h"

namespace tavi {

JobQueue::~JobQueue() {
  {
    const std::scoped_lock lock(lock_);
    isClosing_ = true;
  }
  changed_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void JobQueue::push(std::packaged_task<void()> job) {
  {
    const std::scoped_lock lock(lock_);
    jobs_.push_back(std::move(job));
    if (!thread_.joinable()) thread_ = std::thread([this] { serve(); });
  }
  changed_.notify_one();
}

void JobQueue::serve() {
  std::unique_lock lock(lock_);
  for (;;) {
    changed_.wait(lock, [&] { return !jobs_.empty() || isClosing_; });
    if (jobs_.empty()) return;
    std::packaged_task<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    job = {};
    lock.lock();
  }
}

}  // namespace tavi
