#pragma once

#include <optional>
#include <vector>

#include "base/notifier.h"
#include "ui/core/widget.h"

// Choices that a second tap takes back.
namespace tavi {

// It keeps its width when chosen, so a wrapping row of them does not move under the pointer.
struct ChoicePill {
  QString label;
  bool selected = false;
  Callback onTap;
  std::optional<double> radius;  // The theme's control radius unless set.
  bool single = false;           // One of a set of which only one applies, told to screen readers as a radio button.

  Widget build(Context& context) const;
};

// The choice after a tap on `value`.
template <class T>
std::optional<T> toggled(const std::optional<T>& chosen, T value) {
  return chosen == value ? std::nullopt : std::optional(value);
}

// The choices, in the order they were made, after a tap on `value`.
template <class T>
std::vector<T> toggled(std::vector<T> chosen, T value) {
  if (std::erase(chosen, value) == 0) chosen.push_back(value);
  return chosen;
}

}  // namespace tavi
