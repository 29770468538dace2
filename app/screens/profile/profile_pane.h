#pragma once

#include "ui/core/widget.h"

namespace tavi {

// The account, the app lock and sample data.
struct ProfilePane {
  Widget build(Context& context) const;
};

}  // namespace tavi
