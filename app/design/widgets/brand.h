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

// Which backend the app talks to: nothing for the production one, "DEV", "STAGING", "NO BACKEND" or its address.
std::optional<QString> backendLabel();

// The product's name, version and backend on one line.
struct BrandHeader {
  bool beta = false;

  Widget build(Context& context) const;
};

}  // namespace tavi
