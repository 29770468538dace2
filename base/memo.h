#pragma once

#include <optional>
#include <tuple>
#include <utility>

namespace tavi {

// Remembers one derived value with the keys it was computed from, usually revisions and a day:
//
//   mutable Memo<Summary, std::uint64_t, Date> summary_;
//   return summary_.get(revision(), clock_.today(), [&] { return summarise(…); });
//
// The reference is good until the next call with other keys.
template <class Value, class... Keys>
class Memo {
 public:
  template <class Compute>
  const Value& get(const Keys&... keys, Compute&& compute) {
    if (!entry_ || entry_->first != std::tie(keys...)) entry_.emplace(std::tuple(keys...), compute());
    return entry_->second;
  }

  void clear() { entry_.reset(); }

 private:
  std::optional<std::pair<std::tuple<Keys...>, Value>> entry_;
};

}  // namespace tavi
