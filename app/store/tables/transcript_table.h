#pragma once

#include <span>
#include <vector>

#include "app/model/conversation.h"
#include "app/store/sqlite.h"

namespace tavi {

// The turns of the conversations with the coach, and their journal entries. A handle: it must not outlive its database.
class TranscriptTable {
 public:
  explicit TranscriptTable(Database& db) : db_(db) {}

  Result<std::vector<TranscriptTurn>> readTranscript(const QString& conversationId) const;
  Result<TurnFeedbackByIndex> readTurnFeedback(const QString& conversationId) const;

  // Routes and feedback are replaced too: to keep them, pass what readTurnFeedback gave. The entry of turn i is
  // dated i seconds after the start.
  Result<> replaceTranscript(const QString& conversationId, std::span<const TranscriptTurn> turns, DateTime startedAt,
                             const TurnFeedbackByIndex& feedback = {}) const;

  // Drops each transcript that has no conversation log, with every entry that carries its id. Gives their number.
  Result<int> dropUnlisted() const;

 private:
  Database& db_;
};

}  // namespace tavi
