#pragma once

#include <QStringList>

#include <optional>
#include <vector>

#include "app/store/journal/journal_entry.h"

namespace tavi {

// What a question in everyday words asks of the journal.
struct RecallQuery {
  QStringList terms;  // In lower case.
  std::optional<DateTime> from;
  std::optional<DateTime> until;       // Exclusive.
  std::vector<RecallEntryKind> kinds;  // Empty for all.
};

// "what did I say about deploys last week" gives the term "deploys", last week's range and the user's own kinds.
RecallQuery parseRecallQuery(const QString& question, DateTime now);

}  // namespace tavi
