#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace tavi {

// Why something failed, in words fit for a log or a screen. Never holds a secret.
struct Error {
  QString message;
  int code = 0;  // The errno, status or engine code behind it, where there is one.

  bool operator==(const Error&) const = default;
};

// A value or an expected failure. `return value;` and `return Error{…};` both convert.
template <class T = void, class E = Error>
class [[nodiscard]] Result {
 public:
  template <class U = T>
    requires(std::is_convertible_v<U, T> && !std::is_same_v<std::remove_cvref_t<U>, E> &&
             !std::is_same_v<std::remove_cvref_t<U>, Result>)
  Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}
  Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& operator*() & { return std::get<0>(state_); }
  const T& operator*() const& { return std::get<0>(state_); }
  T operator*() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &**this; }
  const T* operator->() const { return &**this; }
  T valueOr(T fallback) const& { return ok() ? **this : std::move(fallback); }
  T valueOr(T fallback) && { return ok() ? *std::move(*this) : std::move(fallback); }
  const E& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, E> state_;
};

// Success (`return {};`) or an expected failure.
template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(E error) : error_(std::move(error)) {}

  bool ok() const { return !error_; }
  explicit operator bool() const { return ok(); }
  const E& error() const { return *error_; }

 private:
  std::optional<E> error_;
};

}  // namespace tavi

// Returns the error of a failed `Result` from the enclosing function.
#define TAVI_TRY(...)                                                       \
  do {                                                                      \
    if (const auto& tried_ = (__VA_ARGS__); !tried_) return tried_.error(); \
  } while (false)
