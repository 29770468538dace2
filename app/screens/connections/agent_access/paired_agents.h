#pragma once

#include "ui/core/state.h"

namespace tavi {

// The endpoint's status with the way to pair an agent, and under it a card for each agent that is paired.
struct PairedAgents {
  static StatePtr createState();
};

}  // namespace tavi
