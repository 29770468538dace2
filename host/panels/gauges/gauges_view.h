#pragma once

#include "host/panels/gauges/gauges_store.h"
#include "ui/core/context.h"

namespace tavi::host {

// The card of the day's gauges. The store outlives it.
struct GaugesView {
  static constexpr int kWidth = 220;

  const GaugesStore& store;
  Widget build(Context& context) const;

  // The height that shows all of it.
  int fittingHeight(Clock& clock) const;
};

}  // namespace tavi::host
