#pragma once

#include <QRect>

#include <vector>

namespace tavi {

// The parts of a surface that must be painted again, kept as a few rectangles of device pixels.
class Damage {
 public:
  void add(QRect rect);
  std::vector<QRect> take() { return std::exchange(rects_, {}); }

 private:
  std::vector<QRect> rects_;
};

}  // namespace tavi
