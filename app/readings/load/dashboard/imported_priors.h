#pragma once

#include <QString>

#include <optional>

#include "app/import/imported_history.h"
#include "app/model/focus_vocabulary.h"

// What the imported history suggests for a tile that is still learning. Each needs twenty sessions on ten days.
namespace tavi {

// How many weekdays had work inside the protected hours.
struct ProtectionWindowPrior {
  int windowStartHour = 0;
  int windowEndHour = 0;
  int heldWeekdays = 0;
  int weekdays = 0;

  QString hint() const;
  bool operator==(const ProtectionWindowPrior&) const = default;
};

// Nothing for a target without hours of its own.
std::optional<ProtectionWindowPrior> buildProtectionWindows(const ImportedHistory& history,
                                                            std::optional<ProtectionTarget> target);

// The three daytime hours that had work on the most days.
struct ImportedHistoryShape {
  int windowStartHour = 0;
  int windowEndHour = 0;
  int daysInWindow = 0;
  int days = 0;

  QString hint() const;
  bool operator==(const ImportedHistoryShape&) const = default;
};

std::optional<ImportedHistoryShape> summarizeImportedBuckets(const ImportedHistory& history);
// The same, however thin the history.
std::optional<ImportedHistoryShape> busiestHours(const ImportedHistory& history);

}  // namespace tavi
