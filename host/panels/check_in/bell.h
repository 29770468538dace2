#pragma once

#include "host/panels/check_in/check_in_layout.h"
#include "host/panels/check_in/check_in_stores.h"
#include "ui/core/context.h"

namespace tavi::host {

// The bell in the panel's bottom left corner: solid when armed, and letting clicks through while hidden.
struct Bell {
  CheckInStores& stores;
  CheckInLayout layout;
  Widget build(Context& context) const;
};

}  // namespace tavi::host
