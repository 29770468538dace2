#pragma once

#include "host/panels/check_in/check_in_stores.h"
#include "ui/core/context.h"

namespace tavi::host {

// The mood grid amid the live demand, filling its window. The stores outlive it.
struct FloatingCheckInView {
  CheckInStores& stores;
  Widget build(Context& context) const;
};

}  // namespace tavi::host
