#pragma once

#include <QString>

#include "base/date_time.h"

namespace tavi {

// One thing that this machine recorded of a day, as a sentence.
struct DayActivityLine {
  DateTime at;
  QString text;

  bool operator==(const DayActivityLine&) const = default;
};

}  // namespace tavi
