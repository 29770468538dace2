#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "app/model/check_in.h"
#include "app/model/day_activity_line.h"

// What screens hand to the shell, which carries it untouched to the coach.
namespace tavi {

// The wish to set a plan, or to change the one in force.
struct DayIntent {
  std::optional<QString> currentPlan;
  QStringList watched;  // The labels of the user's best-work markers.

  bool operator==(const DayIntent&) const = default;
};

// The wish to see why today went as it did.
struct DayWalkThrough {
  QString goal;
  std::vector<DayActivityLine> facts;

  bool operator==(const DayWalkThrough&) const = default;
};

// The wish to reflect on a check-in that was just captured.
struct ReflectionHandoff {
  CheckIn checkIn;

  // The user's opening message.
  QString prompt() const;
};

}  // namespace tavi
