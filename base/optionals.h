#pragma once

#include <optional>
#include <type_traits>

namespace tavi {

// For a total that stays absent, rather than 0, until some term is present.
template <class T>
void addIfPresent(std::optional<T>& total, const std::optional<std::type_identity_t<T>>& term) {
  if (term) total = total.value_or(T{}) + *term;
}

}  // namespace tavi
