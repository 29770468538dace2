#pragma once

#include <span>

#include "app/model/conversation.h"
#include "app/state/state_area.h"

namespace tavi {

class CheckInState;

// The conversations with the coach that the journal holds, and their turns. References are good until the next
// change.
class ConversationState final : public StateArea {
 public:
  ConversationState(const StateServices& services, CheckInState& checkIns) : StateArea(services), checkIns_(checkIns) {}

  void load();

  // Oldest first.
  const std::vector<ConversationSummary>& conversationLogsByTime() const { return conversations_; }
  // The start of what the user said first, or "Conversation". It reads the transcript.
  QString conversationTitle(const ConversationSummary& log) const;

  // Stores the whole transcript of a coach conversation with each turn's route and feedback, its log row, and its
  // link from the check-in that it was opened from, which keeps a link it has. One transaction; nothing for a blank
  // id or no messages.
  Result<> recordCoachConversation(const QString& conversationId, std::span<const TranscriptTurn> messages,
                                   const TurnFeedbackByIndex& turns, DateTime startedAt,
                                   const std::optional<QString>& checkInId = std::nullopt);
  // The stored route and feedback of each turn.
  TurnFeedbackByIndex storedTurnRows(const QString& conversationId) const;
  // The user checked in yesterday, said nothing more about it in a note or a conversation, and had no conversation.
  bool yesterdayUnreviewed() const;

 private:
  CheckInState& checkIns_;
  std::vector<ConversationSummary> conversations_;
};

}  // namespace tavi
