#pragma once

#include "ui/core/context.h"

namespace tavi {

// Whether the agents' hooks reach the app, with an offer for each agent whose hooks are out of date.
struct ToolSignalSection {
  Widget build(Context& context) const;
};

}  // namespace tavi
