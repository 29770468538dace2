#include "base/notifier.h"

#include <map>

#include "base/log.h"

namespace tavi {

Subscription& Subscription::operator=(Subscription&& other) noexcept {
  const Subscription previous(std::exchange(cleanUp_, std::exchange(other.cleanUp_, nullptr)));
  return *this;
}

void Subscription::cancel() {
  if (const Callback cleanUp = std::exchange(cleanUp_, nullptr)) cleanUp();
}

struct ChangeNotifier::Listeners {
  std::map<std::uint64_t, std::shared_ptr<const Callback>> byId;
  std::uint64_t nextId = 0;
};

ChangeNotifier::ChangeNotifier() : listeners_(std::make_shared<Listeners>()) {}

// A listener's destructor may cancel a subscription, so the map is emptied before they run.
ChangeNotifier::~ChangeNotifier() { std::exchange(listeners_->byId, {}); }

Subscription ChangeNotifier::listen(Callback listener) const {
  const std::uint64_t id = listeners_->nextId++;
  listeners_->byId.emplace(id, std::make_shared<const Callback>(std::move(listener)));
  return Subscription([weak = std::weak_ptr(listeners_), id] {
    if (const auto listeners = weak.lock()) listeners->byId.extract(id);
  });
}

void ChangeNotifier::notifyListeners() {
  ++revision_;
  const auto listeners = listeners_;
  const std::uint64_t end = listeners->nextId;
  for (std::uint64_t from = 0;;) {
    const auto next = listeners->byId.lower_bound(from);
    if (next == listeners->byId.end() || next->first >= end) return;
    from = next->first + 1;
    const auto listener = next->second;
    runGuarded("A listener", *listener);
  }
}

bool ChangeNotifier::hasListeners() const { return !listeners_->byId.empty(); }

}  // namespace tavi
