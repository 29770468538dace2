#pragma once

#include <cstdint>
#include <optional>

#include "base/numbers.h"

namespace tavi {

// For a total that stays absent, rather than 0, until some term is present. Saturates.
inline void addIfPresent(std::optional<int>& total, std::optional<int> term) {
  if (term) total = saturateToInt(std::int64_t{total.value_or(0)} + *term);
}

}  // namespace tavi
