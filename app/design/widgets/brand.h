#pragma once

#include "ui/core/widget.h"
#include "ui/paint/color.h"

namespace tavi {

// The product's mark, in ink unless it is given a colour.
struct Logo {
  double size = 28;
  std::optional<Color> color;

  Widget build(Context& context) const;
};

// "v0.1.0 (1)"
QString appVersionLabel();

// The product's name, version and backend on one line.
struct BrandHeader {
  std::optional<QString> backendLabel;
  bool beta = false;

  Widget build(Context& context) const;
};

}  // namespace tavi
