#pragma once

#include "host/panels/check_in/check_in_layout.h"
#include "host/panels/check_in/check_in_stores.h"
#include "ui/core/context.h"

// The texts of the floating check-in: spaced capitals in its margins, and pills over its grid. Each fills the panel.
namespace tavi::host {

// What the four sides of the grid mean; nothing in a panel without margins.
struct QuadrantLabels {
  CheckInLayout layout;
  Widget build(Context& context) const;
};

// Why an agent has stopped, and how many wait on the user: in the margin where that fits, else in a pill.
struct AgentStatus {
  const CheckInStores& stores;
  CheckInLayout layout;
  Widget build(Context& context) const;
};

// The offer of the full check-in, and the notice of a cancelled mark.
struct MarkPills {
  MoodMark& mark;
  CheckInLayout layout;
  Widget build(Context& context) const;
};

}  // namespace tavi::host
