#pragma once

#include <optional>

#include "base/clock.h"
#include "ui/animation/curve.h"
#include "ui/core/geometry.h"
#include "ui/core/widget.h"
#include "ui/paint/color.h"

// Widgets that animate by themselves: give them the value to reach, and they glide there from wherever they are.
namespace tavi {

inline constexpr Duration kShortAnimation = 150ms;

// For `double` (`Animated`), `Color` and `QRectF`.
template <class T>
struct Tweened {
  T value{};
  // Where it starts when first shown; by default at `value`.
  std::optional<T> from;
  Duration duration = kShortAnimation;
  Curve curve = Curve::easeOut;
  std::function<Widget(T)> builder;
  static StatePtr createState();
};

using Animated = Tweened<double>;
using AnimatedColor = Tweened<Color>;
using AnimatedRect = Tweened<QRectF>;
extern template struct Tweened<double>;
extern template struct Tweened<Color>;
extern template struct Tweened<QRectF>;

struct AnimatedOpacity {
  double value = 1;
  std::optional<double> from;
  Duration duration = kShortAnimation;
  Curve curve = Curve::easeOut;
  Widget child;
  Widget build(Context& context) const;
};

// Builds with a value that runs from 0 to 1 over and over; with reduced motion it stays at `rest`.
struct Looping {
  Duration period = 1s;
  bool thereAndBack = false;
  double rest = 0;
  std::function<Widget(double)> builder;
  static StatePtr createState();
};

// Fades from the old child to the new when `id` changes. Either may be nothing, so it also fades things in and out.
struct CrossFade {
  QString id;
  Duration duration = kShortAnimation;
  Curve curveIn = Curve::easeOut;
  Curve curveOut = Curve::easeIn;
  Alignment alignment;
  // Makes the children fill the room there is.
  bool expand = false;
  Widget child;
  static StatePtr createState();
};

// Follows its child's size smoothly, clipping it on the way.
struct AnimatedSize {
  Duration duration = kShortAnimation;
  Curve curve = Curve::easeOutCubic;
  Alignment alignment = Alignment::topLeft;
  Widget child;
  static NodePtr createNode();
};

}  // namespace tavi
