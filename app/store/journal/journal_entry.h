#pragma once

#include <QString>

#include <optional>

#include "base/date_time.h"
#include "base/enum_table.h"

namespace tavi {

enum class RecallEntryKind { checkinNote, reflection, userTurn, assistantTurn };

inline constexpr auto kRecallEntryKinds = enumTable<RecallEntryKind>({
    {RecallEntryKind::checkinNote, "checkinNote"},
    {RecallEntryKind::reflection, "reflection"},
    {RecallEntryKind::userTurn, "userTurn"},
    {RecallEntryKind::assistantTurn, "assistantTurn"},
});

// One searchable text of the journal.
struct JournalEntry {
  QString id;
  RecallEntryKind kind = RecallEntryKind::reflection;
  DateTime at;
  QString text;
  std::optional<QString> conversationId;
};

struct JournalSearchHit : JournalEntry {
  double score = 0;  // Lower is better.
};

}  // namespace tavi
