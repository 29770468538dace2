#pragma once

#include <QString>

#include "base/date_time.h"

namespace tavi {

// One thing that this machine recorded of a day, as a sentence.
struct DayFactLine {
  DateTime time;
  QString text;

  bool operator==(const DayFactLine&) const = default;
};

}  // namespace tavi
