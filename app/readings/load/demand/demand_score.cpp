#include "app/readings/load/demand/demand_score.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"

namespace tavi {
namespace {

double saturating(double amount, double scale) { return 1 - std::exp(-amount / scale); }

}  // namespace

double dayDemandScore(const DayDemand& day, const DemandScales& scales) {
  const double activity = saturating(day.prompts, scales.promptScale);
  const double switching = saturating(std::max(day.projects - 1.0, 0.0), scales.projectScale);
  const double span = saturating(day.windowMinutes, scales.windowScale);
  const double afterHours = day.prompts == 0 ? 0 : static_cast<double>(day.afterHoursPrompts) / day.prompts;
  return clampTo(0.4 * activity + 0.2 * switching + 0.25 * span + 0.15 * afterHours, 0, 1);
}

}  // namespace tavi
