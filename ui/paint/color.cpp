#include "ui/paint/color.h"

#include <QColor>

#include <cmath>

namespace tavi {

Color Color::lerp(Color from, Color to, double t) {
  const auto mix = [t](int first, int second) { return std::lerp(first, second, t) / 255; };
  return fromUnit(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()),
                  mix(from.alpha(), to.alpha()));
}

Color Color::over(Color background) const {
  if (alpha() == 0) return background;
  const double behind = background.opacity() * (1 - opacity());
  const double combined = opacity() + behind;
  const auto mix = [&](int front, int back) { return (front * opacity() + back * behind) / combined / 255; };
  return fromUnit(mix(red(), background.red()), mix(green(), background.green()), mix(blue(), background.blue()),
                  combined);
}

QColor Color::toQColor() const { return QColor::fromRgba(argb_); }

}  // namespace tavi
