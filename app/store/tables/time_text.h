#pragma once

#include "base/date_time.h"

namespace tavi {

// How a time stands in an `at` or `started_at` column: local and without a zone, so that text order is time order.
inline QString timeText(DateTime at) { return at.toLocal().toIso(); }

}  // namespace tavi
