#include "app/design/scenes/craft.h"

#include <array>

#include "ui/core/geometry.h"

namespace tavi {
namespace {

// The first and the last point of `outline` lie on the axis.
Path mirrored(std::vector<QPointF> outline) {
  for (std::size_t i = outline.size() - 2; i > 0; --i) outline.push_back({outline[i].x(), -outline[i].y()});
  return Path::polygon(outline);
}

Path airliner() {
  const Path fuselage = Path().addRoundedRect(rectFromEdges(-50, -5, 50, 5), 5);
  const Path wings = mirrored({{10, 0}, {-14, -48}, {-24, -48}, {-8, 0}});
  const Path tail = mirrored({{-40, 0}, {-50, -18}, {-56, -18}, {-48, 0}});
  return fuselage.united(wings).united(tail);
}

Path f35() {
  // clang-format off
  return mirrored({{50, 0}, {34, 5}, {16, 9}, {6, 11}, {-16, 35}, {-27, 35}, {-25, 13}, {-33, 12}, {-37, 27}, {-48, 27},
                   {-46, 8}, {-50, 6}, {-50, 0}});
  // clang-format on
}

Path f16() {
  // clang-format off
  return mirrored({{52, 0}, {28, 4}, {12, 5}, {-2, 8}, {-24, 32}, {-32, 32}, {-30, 8}, {-36, 6}, {-43, 22}, {-50, 22},
                   {-49, 5}, {-52, 3}, {-52, 0}});
  // clang-format on
}

Path lightAircraft() {
  const Path fuselage = mirrored({{44, 0}, {44, 6}, {30, 7}, {10, 7}, {-20, 4}, {-40, 2}, {-40, 0}});
  const Path wing = Path().addRect(rectFromEdges(2, -54, 18, 54));
  const Path tailPlane = Path().addRect(rectFromEdges(-42, -18, -32, 18));
  const Path propeller = Path().addRect(rectFromEdges(45, -13, 48, 13));
  return fuselage.united(wing).united(tailPlane).united(propeller);
}

}  // namespace

const Path& craftPath(Craft craft) {
  static const std::array paths{airliner(), f35(), f16(), lightAircraft()};
  return paths[static_cast<std::size_t>(craft)];
}

}  // namespace tavi
