#pragma once

#include <vector>

namespace tavi {

// The lengths of a list's rows, with their running sums in a Fenwick tree: each operation takes logarithmic time.
class RowExtents {
 public:
  int count() const { return static_cast<int>(extents_.size()); }
  double extentOf(int row) const { return extents_[row]; }
  // Added rows are `extent` long.
  void resize(int count, double extent);
  void set(int row, double extent);

  // The sum of the rows before `row`, which may be `count()`.
  double startOf(int row) const;
  // The row that holds `offset`; `count()` beyond the end.
  int rowAt(double offset) const;

 private:
  std::vector<double> extents_;
  std::vector<double> sums_{0};
};

}  // namespace tavi
