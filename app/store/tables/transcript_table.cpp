#include "app/store/tables/transcript_table.h"

#include "app/store/journal/journal_index.h"
#include "base/text.h"

namespace tavi {
namespace {

QString entryId(const QString& conversationId, const auto& index) { return fmt("{}#{}", conversationId, index); }

Result<> putTurn(Database& db, const QString& conversationId, int index, const TranscriptTurn& turn,
                 const TurnFeedbackRow& feedback) {
  return db.execute(
      "INSERT INTO transcript_turns (conversation_id, turn_index, role, content, route, feedback) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT DO UPDATE SET (role, content, route, feedback) = (?3, ?4, ?5, ?6) "
      "WHERE (role, content, route, feedback) IS NOT (?3, ?4, ?5, ?6)",
      {conversationId, index, turn.role, turn.content, kChatTurnRoutes.id(feedback.route), feedback.helpful});
}

Result<> indexTurn(const JournalIndex& journal, const QString& conversationId, int index, const TranscriptTurn& turn,
                   DateTime startedAt) {
  const QString id = entryId(conversationId, index);
  if (turn.role != kUserRole && turn.role != kAssistantRole) return journal.removeJournalEntry(id);
  const auto kind = turn.role == kUserRole ? RecallEntryKind::userTurn : RecallEntryKind::assistantTurn;
  return journal.insertJournalEntry({id, kind, startedAt + seconds(index), turn.content, conversationId});
}

}  // namespace

Result<std::vector<TranscriptTurn>> TranscriptTable::readTranscript(const QString& conversationId) const {
  return db_.select("SELECT role, content FROM transcript_turns WHERE conversation_id = ? ORDER BY turn_index",
                    {conversationId}, [](const SqlRow& row) { return TranscriptTurn{row.text(0), row.text(1)}; });
}

Result<TurnFeedbackByIndex> TranscriptTable::readTurnFeedback(const QString& conversationId) const {
  TurnFeedbackByIndex feedback;
  const auto readRow = [&](const SqlRow& row) {
    const auto helpful = row.isNull(2) ? std::nullopt : std::optional(row.integer(2) != 0);
    feedback[int(row.integer(0))] = {.route = storedChatTurnRoute(row.optionalText(1)), .helpful = helpful};
  };
  TAVI_TRY(db_.forEachRow("SELECT turn_index, route, feedback FROM transcript_turns WHERE conversation_id = ?",
                          {conversationId}, readRow));
  return feedback;
}

Result<> TranscriptTable::replaceTranscript(const QString& conversationId, std::span<const TranscriptTurn> turns,
                                            DateTime startedAt, const TurnFeedbackByIndex& feedback) const {
  const JournalIndex journal(db_);
  return db_.runInTransaction([&]() -> Result<> {
    const auto dropped = db_.selectTexts(
        "DELETE FROM transcript_turns WHERE conversation_id = ? AND turn_index >= ? RETURNING turn_index",
        {conversationId, turns.size()});
    TAVI_TRY(dropped);
    for (const QString& index : *dropped) TAVI_TRY(journal.removeJournalEntry(entryId(conversationId, index)));
    for (int i = 0; i < std::ssize(turns); ++i) {
      TAVI_TRY(putTurn(db_, conversationId, i, turns[i], feedback.contains(i) ? feedback.at(i) : TurnFeedbackRow()));
      TAVI_TRY(indexTurn(journal, conversationId, i, turns[i], startedAt));
    }
    return {};
  });
}

Result<int> TranscriptTable::dropUnlisted() const {
  const auto unlisted = db_.selectTexts(
      "SELECT conversation_id FROM transcript_turns EXCEPT SELECT conversation_id FROM conversation_logs");
  TAVI_TRY(unlisted);
  for (const QString& id : *unlisted) {
    TAVI_TRY(db_.execute("DELETE FROM transcript_turns WHERE conversation_id = ?", {id}));
    TAVI_TRY(db_.execute("DELETE FROM entries WHERE conversation_id = ?", {id}));
  }
  return int(unlisted->size());
}

}  // namespace tavi
