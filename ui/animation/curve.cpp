#include "ui/animation/curve.h"

namespace tavi {
namespace {

double bezier(double first, double second, double s) {
  return 3 * first * (1 - s) * (1 - s) * s + 3 * second * (1 - s) * s * s + s * s * s;
}

}  // namespace

double Curve::operator()(double t) const {
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  if (*this == linear) return t;
  constexpr int kBisections = 24;
  double low = 0;
  double high = 1;
  for (int i = 0; i < kBisections; ++i) {
    const double middle = (low + high) / 2;
    (bezier(x1, x2, middle) < t ? low : high) = middle;
  }
  return bezier(y1, y2, (low + high) / 2);
}

double Curve::between(double begin, double end, double t) const {
  return end > begin ? (*this)((t - begin) / (end - begin)) : t >= end ? 1 : 0;
}

}  // namespace tavi
