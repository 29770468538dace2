#include "app/state/conversation_state.h"

#include "app/state/check_in_state.h"
#include "app/store/work_record_repository.h"
#include "base/lists.h"

namespace tavi {

void ConversationState::load() {
  conversations_ = orLogged(repository().store().readConversationLogs(now()), "Conversations");
  sortBy(conversations_, &ConversationSummary::startedAt);
}

QString ConversationState::conversationTitle(const ConversationSummary& log) const {
  constexpr qsizetype kLongestTitle = 64;
  const auto turns = orLogged(repository().store().transcripts().readTranscript(log.conversationId), "A transcript");
  const TranscriptTurn* first = firstWhere(turns, [](const TranscriptTurn& turn) { return turn.role == kUserRole; });
  if (!first || isBlank(first->content)) return "Conversation";
  const QString title = trim(first->content);
  return title.size() > kLongestTitle ? cutTo(title, kLongestTitle - 1) + "…" : title;
}

Result<> ConversationState::recordCoachConversation(const QString& conversationId,
                                                    std::span<const TranscriptTurn> messages,
                                                    const TurnFeedbackByIndex& turns, DateTime startedAt,
                                                    const std::optional<QString>& checkInId) {
  const QString id = trim(conversationId);
  if (id.isEmpty() || messages.empty()) return {};
  std::vector<ConversationSummary> logs = conversations_;
  auto log = std::ranges::find(logs, id, &ConversationSummary::conversationId);
  if (log == logs.end()) log = logs.insert(logs.end(), {.conversationId = id});
  log->startedAt = startedAt;
  log->turnCount = int(messages.size());
  if (checkInId) log->checkInId = checkInId;
  sortBy(logs, &ConversationSummary::startedAt);

  const std::optional<CheckIn> linked = checkInId ? checkIns_.linkedTo(trim(*checkInId), id) : std::nullopt;
  TaviStore& store = repository().store();
  TAVI_TRY(store.runInTransaction([&]() -> Result<> {
    TAVI_TRY(store.transcripts().replaceTranscript(id, messages, startedAt, turns));
    TAVI_TRY(store.writeConversationLogs(logs));
    if (linked) TAVI_TRY(store.putCheckIn(*linked));
    return {};
  }));
  conversations_ = std::move(logs);
  if (linked) checkIns_.took(*linked);
  notifyListeners();
  return {};
}

TurnFeedbackByIndex ConversationState::storedTurnRows(const QString& conversationId) const {
  return orLogged(repository().store().transcripts().readTurnFeedback(conversationId), "Turn feedback");
}

bool ConversationState::yesterdayUnreviewed() const {
  const Date yesterday = today().plusDays(-1);
  const auto checkIns = checkIns_.onDay(yesterday);
  const auto isReviewed = [](const CheckIn& checkIn) {
    return !checkIn.note.value_or("").isEmpty() || !checkIn.conversationId.value_or("").isEmpty();
  };
  const auto startedYesterday = [&](const ConversationSummary& log) { return log.startedAt.localDate() == yesterday; };
  return !checkIns.empty() && std::ranges::none_of(checkIns, isReviewed) &&
         std::ranges::none_of(conversations_, startedYesterday);
}

}  // namespace tavi
