#pragma once

#include <span>

#include "app/model/check_in.h"
#include "app/model/starting_model.h"

namespace tavi {

// The app's own short read of the last seven days of check-ins.
struct WeeklySynthesis {
  DateTime weekOf;  // Seven days before it was written.
  QString headline;
  QStringList observations;
  QString recommendation;
  int checkInCount = 0;

  bool hasEnoughSignal() const { return checkInCount >= 3; }

  bool operator==(const WeeklySynthesis&) const = default;
};

struct WeeklySynthesisWriter {
  // `structuralMove` is the week's structural move notice, which becomes the recommendation when there is one.
  static WeeklySynthesis write(std::span<const CheckIn> checkIns, const StartingModel& model, DateTime now,
                               const std::optional<QString>& structuralMove = {});
};

}  // namespace tavi
