#include "ui/scroll/row_extents.h"

#include <bit>
#include <utility>

namespace tavi {

void RowExtents::resize(int count, double extent) {
  if (count == this->count()) return;
  extents_.resize(count, extent);
  sums_.assign(count + 1, 0);
  for (int i = 1; i <= count; ++i) {
    sums_[i] += extents_[i - 1];
    if (const int covering = i + (i & -i); covering <= count) sums_[covering] += sums_[i];
  }
}

void RowExtents::set(int row, double extent) {
  const double change = extent - std::exchange(extents_[row], extent);
  if (change == 0) return;
  for (int i = row + 1; i <= count(); i += i & -i) sums_[i] += change;
}

double RowExtents::startOf(int row) const {
  double sum = 0;
  for (int i = row; i > 0; i -= i & -i) sum += sums_[i];
  return sum;
}

int RowExtents::rowAt(double offset) const {
  int row = 0;
  for (int step = static_cast<int>(std::bit_floor(extents_.size())); step > 0; step /= 2) {
    if (row + step > count() || sums_[row + step] > offset) continue;
    row += step;
    offset -= sums_[row];
  }
  return row;
}

}  // namespace tavi
