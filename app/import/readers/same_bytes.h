#pragma once

#include <cstdint>
#include <cstring>

namespace tavi {

// Whether the `size` bytes at `a` and at `b` are the same. Keys and the texts that a file repeats are short, and
// comparing them in a few words costs less than a call for each.
inline bool sameBytes(const char* a, const char* b, std::size_t size) {
  const auto word = [](const char* at) {
    std::uint64_t value;
    std::memcpy(&value, at, sizeof(value));
    return value;
  };
  const auto half = [](const char* at) {
    std::uint32_t value;
    std::memcpy(&value, at, sizeof(value));
    return value;
  };
  if (size >= 8) {
    // Eight bytes at a time, the last eight overlapping those before.
    for (std::size_t at = 0; at + 8 < size; at += 8) {
      if (word(a + at) != word(b + at)) return false;
    }
    return word(a + size - 8) == word(b + size - 8);
  }
  if (size >= 4) return half(a) == half(b) && half(a + size - 4) == half(b + size - 4);
  for (std::size_t at = 0; at < size; ++at) {
    if (a[at] != b[at]) return false;
  }
  return true;
}

}  // namespace tavi
