#include "base/task.h"

#include <QCoreApplication>

#include <set>

#include "base/log.h"

namespace tavi {

struct TaskScope::Chains : std::set<std::shared_ptr<detail::TaskChain>> {};

// The scope holds the only lasting reference. Whoever resumes the chain holds another meanwhile, so a task that ends
// its own scope is destroyed only once it is waiting again.
class detail::TaskChain : public std::enable_shared_from_this<TaskChain> {
 public:
  TaskChain(Task<> root, std::weak_ptr<TaskScope::Chains> siblings)
      : root_(std::move(root)), siblings_(std::move(siblings)) {}

  void start() {
    root_.frame_.promise().chain = weak_from_this();
    resume(root_.frame_);
  }

  void resume(std::coroutine_handle<> waiter) {
    const auto self = shared_from_this();
    waiter.resume();
    if (!root_.frame_.done()) return;
    runGuarded("A task", [this] { root_.await_resume(); });
    if (const auto siblings = siblings_.lock()) siblings->erase(self);
  }

 private:
  Task<> root_;
  std::weak_ptr<TaskScope::Chains> siblings_;
};

void postToMainThread(Callback callback) {
  QCoreApplication* const application = QCoreApplication::instance();
  if (!application) return;
  QMetaObject::invokeMethod(
      application, [callback = std::move(callback)] { runGuarded("A posted call", callback); }, Qt::QueuedConnection);
}

void detail::resumeLater(std::weak_ptr<TaskChain> chain, std::coroutine_handle<> waiter) {
  postToMainThread([chain = std::move(chain), waiter] {
    if (const auto alive = chain.lock()) alive->resume(waiter);
  });
}

TaskScope::TaskScope() : chains_(std::make_shared<Chains>()) {}

TaskScope::~TaskScope() { cancelAll(); }

void TaskScope::start(Task<> task) {
  const auto chain = std::make_shared<detail::TaskChain>(std::move(task), chains_);
  chains_->insert(chain);
  chain->start();
}

void TaskScope::cancelAll() { std::exchange(*chains_, {}); }

bool TaskScope::isIdle() const { return chains_->empty(); }

Task<> yieldToEventLoop() {
  const Promise<> turned;
  postToMainThread([turned] { turned.resolve(); });
  co_await turned.future();
}

}  // namespace tavi
