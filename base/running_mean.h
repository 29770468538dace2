#pragma once

#include <optional>

namespace tavi {

// The mean of the values added so far. Adding bools gives the share that were true.
class RunningMean {
 public:
  void add(double value) {
    sum_ += value;
    ++count_;
  }

  int count() const { return count_; }
  // Nothing before the first value.
  std::optional<double> value() const { return count_ > 0 ? std::optional(sum_ / count_) : std::nullopt; }

 private:
  double sum_ = 0;
  int count_ = 0;
};

}  // namespace tavi
