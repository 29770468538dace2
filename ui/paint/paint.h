#pragma once

#include <optional>
#include <vector>

#include "ui/core/geometry.h"
#include "ui/paint/color.h"

namespace tavi {

// A gradient in canvas coordinates, clamped beyond its ends. Without `stops` the colours are evenly spread.
struct Shader {
  static Shader linear(QPointF from, QPointF to, std::vector<Color> colors, std::vector<double> stops = {});
  static Shader radial(QPointF center, double radius, std::vector<Color> colors, std::vector<double> stops = {});

  QPointF from;
  QPointF to;
  std::optional<double> radius;
  std::vector<Color> colors;
  std::vector<double> stops;
};

// A gradient that stretches over whatever box it is used in; top to bottom unless told otherwise.
struct Gradient {
  Alignment from = Alignment::top;
  Alignment to = Alignment::bottom;
  // Makes it radial around `from`, as a fraction of the box's shorter side.
  std::optional<double> radius;
  std::vector<Color> colors;
  std::vector<double> stops;

  Shader over(const QRectF& box) const;
  bool operator==(const Gradient&) const = default;
};

enum class Cap { butt, round, square };
enum class Join { miter, round, bevel };
enum class Blend {
  sourceOver,
  source,
  sourceIn,
  sourceAtop,
  destinationIn,
  destinationOut,
  clear,
  plus,
  multiply,
  screen
};

// How a shape is drawn: filled, or outlined when `strokeWidth` is set.
struct Paint {
  Color color = Color::black;
  std::optional<double> strokeWidth;
  Cap cap = Cap::butt;
  Join join = Join::miter;
  // Lengths of dash and gap in turn.
  std::vector<double> dash;
  // Takes the place of `color`.
  std::optional<Shader> shader;
  Blend blend = Blend::sourceOver;
  // The sigma of a Gaussian blur of the shape.
  double blur = 0;
  // Anti-aliased edges. Off, a large shape fills several times faster: for one whose edges are covered or upright.
  bool smooth = true;
};

Paint filled(Color color);
Paint filled(Shader shader);
Paint stroked(Color color, double width = 1, Cap cap = Cap::butt, Join join = Join::miter);

}  // namespace tavi
