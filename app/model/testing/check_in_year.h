#pragma once

#include <vector>

#include "app/model/check_in.h"

namespace tavi {

// Varied check-ins spread evenly over the 365 days that end on `lastDay`, oldest first; the same on every call.
std::vector<CheckIn> yearOfCheckIns(Date lastDay, int count = 10'000);

}  // namespace tavi
