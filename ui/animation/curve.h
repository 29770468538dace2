#pragma once

namespace tavi {

// An easing curve: the cubic Bézier from (0, 0) to (1, 1) with two control points. Call it with a progress.
struct Curve {
  double x1 = 0;
  double y1 = 0;
  double x2 = 1;
  double y2 = 1;

  static const Curve linear, ease, easeIn, easeOut, easeInOut, easeInCubic, easeOutCubic, easeInOutCubic, easeOutBack,
      fastOutSlowIn;

  // `t` is clamped to 0..1.
  double operator()(double t) const;
  // The curve run while `t` goes from `begin` to `end`.
  double between(double begin, double end, double t) const;
  bool operator==(const Curve&) const = default;
};

inline constexpr Curve Curve::linear{0, 0, 1, 1}, Curve::ease{0.25, 0.1, 0.25, 1}, Curve::easeIn{0.42, 0, 1, 1},
    Curve::easeOut{0, 0, 0.58, 1}, Curve::easeInOut{0.42, 0, 0.58, 1}, Curve::easeInCubic{0.55, 0.055, 0.675, 0.19},
    Curve::easeOutCubic{0.215, 0.61, 0.355, 1}, Curve::easeInOutCubic{0.645, 0.045, 0.355, 1},
    Curve::easeOutBack{0.175, 0.885, 0.32, 1.275}, Curve::fastOutSlowIn{0.4, 0, 0.2, 1};

}  // namespace tavi
