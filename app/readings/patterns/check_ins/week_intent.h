#pragma once

#include "app/readings/patterns/check_ins/weekly_synthesis.h"

namespace tavi {

// The wish to unpack a week with the coach.
struct WeekIntent {
  WeeklySynthesis synthesis;
};

}  // namespace tavi
