#pragma once

#include <QSet>
#include <QString>

#include <optional>
#include <span>
#include <vector>

#include "app/model/check_in.h"
#include "app/store/sqlite.h"

namespace tavi {

// The `check_ins` table and the journal entries of its notes. One check-in is stored by itself. For a whole list, it
// remembers the list that the table holds, so that writing a long list again costs one comparison in memory and
// touches only the rows that changed.
class CheckInTable {
 public:
  Result<std::vector<CheckIn>> load(Database& db);
  // Inserts a check-in, or replaces the one of its id, and touches no other row.
  Result<> put(Database& db, const CheckIn& checkIn);
  // Leaves the table holding exactly this list.
  Result<> write(Database& db, std::span<const CheckIn> checkIns);

  // For when the rows have changed in any other way, a rollback included.
  void forget() { stored_.reset(); }

 private:
  struct Stored {
    std::vector<CheckIn> list;  // No id twice. A row that could not be read is not here, and so is never dropped.
    QSet<QString> ids;
  };

  std::optional<Stored> stored_;
};

}  // namespace tavi
