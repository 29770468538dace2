#pragma once

#include <span>

#include "app/model/check_in.h"
#include "app/model/conversation.h"
#include "app/model/telemetry_vocabulary.h"
#include "app/state/state_area.h"

namespace tavi {

// How a new check-in came about.
struct CheckInOrigin {
  TelemetrySurface surface = TelemetrySurface::fullDialog;
  bool reflectionFollows = false;
  std::optional<DateTime> at;  // Now, unless it is about another time.
};

// The user's check-ins, and the conversations that the journal holds beside them.
// References and spans are good until the next change.
class CheckInState final : public StateArea {
 public:
  explicit CheckInState(const StateServices& services) : StateArea(services) {}

  Result<> load();
  // Takes these as what the journal now holds.
  void hold(std::vector<CheckIn> stored);

  const std::vector<CheckIn>& earliestFirst() const { return checkIns_; }
  std::vector<CheckIn> newestFirst(std::size_t limit = SIZE_MAX) const;
  // Those of the local days from `first` to `last`, earliest first, found by bisection.
  std::span<const CheckIn> between(Date first, Date last) const;
  std::span<const CheckIn> onDay(Date day) const { return between(day, day); }
  bool hasCheckInOnDay(Date day) const { return !onDay(day).empty(); }

  // Gives `answers` its id and time, and stores it.
  Result<CheckIn> addCheckIn(CheckIn answers, const CheckInOrigin& origin = {});
  // A check-in that is only a point on the mood map, its rating derived from that.
  Result<CheckIn> addMoodPoint(MoodPoint point, TelemetrySurface surface);
  // The same for a past day, at its midnight and marked as recorded later. Nothing, and nothing stored, when the day
  // has a check-in already.
  Result<std::optional<CheckIn>> addRetrospectiveCheckIn(Date day, MoodPoint point);

  // Takes in those that are not held yet, as they come from the account.
  Result<> addSynced(std::span<const CheckIn> fetched);

  // Gives the first retrospective check-in of that day the user's challenge or threat. An appraisal once given is
  // never overwritten: false when nothing changed.
  Result<bool> recordDayAppraisal(Date day, StressPerception perception);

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
  // What the user made of a coach reply, for usage analytics.
  void chatFeedbackEvent(const QString& conversationId, bool helpful, const std::optional<QString>& seedLabel);

  // Each check-in that the user has just made here, once it is stored.
  Signal<CheckIn> added;

 private:
  QString unusedIdFor(DateTime at) const;

  std::vector<CheckIn> checkIns_;
  std::vector<ConversationSummary> conversations_;
};

}  // namespace tavi
