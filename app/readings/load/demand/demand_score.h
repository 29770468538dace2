#pragma once

namespace tavi {

// What a middling day of this user holds. Each is positive.
struct DemandScales {
  double promptScale = 10;
  double windowScale = 30;
  double projectScale = 1;

  bool operator==(const DemandScales&) const = default;
};

struct DayDemand {
  int prompts = 0;
  int projects = 0;
  int windowMinutes = 0;
  int afterHoursPrompts = 0;
};

// The demand index of one imported day, 0..1.
double dayDemandScore(const DayDemand& day, const DemandScales& scales);

}  // namespace tavi
