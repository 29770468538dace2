#pragma once

#include <functional>
#include <vector>

#include "app/model/profile_finding.h"
#include "ui/core/widget.h"

namespace tavi {

// "Anything get in the way?" What the record points at is marked and explained, and never chosen for the user.
struct DerailerQuestion {
  std::vector<TaviDerailer> selected;
  DemandExplanations explanations;
  std::function<void(TaviDerailer)> onToggle;

  static StatePtr createState();
};

}  // namespace tavi
