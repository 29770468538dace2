#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

// Listening for changes, on the main thread. A listener may subscribe, unsubscribe, notify again or destroy the
// notifier from inside its call, and either side may go first.
namespace tavi {

using Callback = std::function<void()>;

// Runs its clean-up once, when it is destroyed or cancelled.
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  explicit Subscription(Callback cleanUp) : cleanUp_(std::move(cleanUp)) {}
  Subscription(Subscription&& other) noexcept : cleanUp_(std::exchange(other.cleanUp_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept;
  ~Subscription() { cancel(); }

  void cancel();
  explicit operator bool() const { return cleanUp_ != nullptr; }

 private:
  Callback cleanUp_;
};

// Says that something changed. Listeners are called in the order they came; one added during a round waits for the
// next.
class ChangeNotifier {
 public:
  ChangeNotifier();
  ChangeNotifier(const ChangeNotifier&) = delete;
  ChangeNotifier& operator=(const ChangeNotifier&) = delete;
  ~ChangeNotifier();

  Subscription listen(Callback listener) const;
  void notifyListeners();
  bool hasListeners() const;

  // How many times it has notified: a cheap key for anything derived from its owner's state.
  std::uint64_t revision() const { return revision_; }

 private:
  struct Listeners;

  std::shared_ptr<Listeners> listeners_;
  std::uint64_t revision_ = 0;
};

// A value that notifies when it is set to a different one (on every set, for a type without ==).
template <class T>
class ValueNotifier : public ChangeNotifier {
 public:
  ValueNotifier() = default;
  explicit ValueNotifier(T value) : value_(std::move(value)) {}

  const T& value() const { return value_; }

  void set(T value) {
    if constexpr (std::equality_comparable<T>) {
      if (value == value_) return;
    }
    value_ = std::move(value);
    notifyListeners();
  }

 private:
  T value_{};
};

// A stream of events, each handed to every listener at once.
template <class Event>
class Signal {
 public:
  Subscription listen(std::function<void(const Event&)> listener) const {
    return notifier_.listen([current = current_, listener = std::move(listener)] { listener(**current); });
  }

  void emit(const Event& event) {
    const auto current = current_;
    const Event* const outer = std::exchange(*current, &event);
    notifier_.notifyListeners();
    *current = outer;
  }

  bool hasListeners() const { return notifier_.hasListeners(); }

 private:
  ChangeNotifier notifier_;
  std::shared_ptr<const Event*> current_ = std::make_shared<const Event*>();
};

}  // namespace tavi
