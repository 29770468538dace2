#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "app/store/tavi_store.h"

namespace tavi {

// What a full backup bundle carries from one installation to another.
struct FullBackup {
  std::optional<StartingModel> startingModel;
  std::vector<CheckIn> checkIns;
  std::vector<Notice> notices;

  // "Restored 2 check-ins, 1 notices, and the starting model."
  QString restoreSummary() const;
};

Json buildFullBackupBundle(const FullBackup& backup, DateTime exportedAt);

// Replaces the stored check-ins and notices, and the starting model if the bundle has one: all of it, or after any
// error nothing. The caller then takes what is returned in place of its own lists.
Result<FullBackup> restoreFullBackup(TaviStore& store, const Json& bundle);

}  // namespace tavi
