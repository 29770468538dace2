#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "app/coach/chat_service.h"
#include "app/coach/coach_session.h"
#include "app/coach/conversation_identity.h"
#include "app/model/conversation.h"
#include "base/clock.h"
#include "base/notifier.h"
#include "base/task.h"

namespace tavi {

class LocalAiService;
class StateAreas;

inline constexpr char kChatStartsWithCoach[] = "kChatStartsWithCoach";

// What a turn asks of the view that shows the conversation. Each may be left empty; a question then has no answer.
struct CoachConversationView {
  // What the user chose to keep of the Coach's offers, and how their message says it.
  struct KeepChoice {
    std::vector<OnboardingPersistenceAction> actions;
    QString said;
  };
  // A reply that this machine gives from fixed texts, and whether the Coach is offered beside it.
  struct GuidedReply {
    QString text;
    bool offerCoach = false;
  };

  // Before the first summary of the record leaves: true to send it, false to send without it, nothing for no turn.
  std::function<Task<std::optional<bool>>(const JsonObject& pack)> consentToSummary;
  // The records the Coach offers to keep; nothing, or no action, when none is chosen.
  std::function<Task<std::optional<KeepChoice>>(std::vector<OnboardingPersistenceAction> offered)> chooseWhatToKeep;
  // A turn on this machine that a guided flow answers; nothing leaves it to the model.
  std::function<std::optional<GuidedReply>(const QString& text)> guidedReply;
  // A passing line for the user.
  std::function<void(const QString& text)> tell;
  // The message has gone into the conversation, so it leaves the composer.
  std::function<void()> took;
  // A message to send again or elsewhere: back into the composer while that is empty.
  std::function<void(const QString& text)> giveBack;
  // A turn this machine did not answer, which the Coach can take.
  std::function<void(const QString& text)> offerCoach;
  // The conversation grew at its end.
  std::function<void()> grew;
  // After each save, stored or not.
  std::function<void(const Result<>& stored)> saved;
};

// Where a conversation comes from.
struct CoachConversationSetup {
  bool onboardingLens = false;
  LocalAiService* localAi = nullptr;      // Without it every turn goes to the Coach.
  std::optional<QString> conversationId;  // A stored conversation to go on with.
  std::vector<CoachMessage> messages;
  TurnFeedbackByIndex storedRows;
  std::optional<QString> checkInId;  // The check-in that a reflection was opened from.
  std::optional<QString> seedLabel;  // What the conversation was opened about.
};

// A conversation with the coach, which a view watches and calls. Each turn is answered on this machine or by the Coach
// in the cloud; every reply says where, nothing about the user's record leaves before they have seen it and agreed,
// and the conversation is saved after every turn so that the Timeline shows it. A reply, from either, is shown piece
// by piece as it comes, shaped the same way, and the user may stop it. A turn that failed before any reply stays in
// view with its message given back to send again; it is neither sent with later turns nor kept.
class CoachConversation final : public ChangeNotifier {
 public:
  CoachConversation(StateAreas& controller, CoachConversationSetup setup, CoachConversationView view);

  const std::vector<CoachMessage>& messages() const { return messages_; }
  // A turn is under way and no reply text has come yet.
  bool sending() const { return sending_; }
  // A reply is being written, which `stop` ends where it is, keeping what came.
  bool stoppable() const { return stop_.has_value(); }
  void stop();

  bool failed(int index) const { return failed_.contains(index); }
  std::optional<ChatTurnRoute> routeOf(int index) const;
  // The metadata that the turn of this reply sent, when it sent the summary.
  const JsonObject* packOf(int index) const;
  std::optional<bool> helpfulOf(int index) const;
  // The user's message that a reply answers.
  std::optional<QString> questionBefore(int index) const;

  // The only entry of a turn, for a trimmed text; nothing for an empty one or while a turn runs.
  Task<> send(QString text);
  // What the user has written of their next message so far. Once they pause, the model on this machine reads the
  // prompt that sending the draft would ask it, so that only what differs is left to read when they send; when they
  // write on, it stops.
  void writing(QString draft);
  void recordFeedback(int index, bool helpful);
  void setSeedLabel(std::optional<QString> label) { seedLabel_ = std::move(label); }
  // "full_dialog" for a reflection, else "shell".
  QString surface() const;

  // Where the turns run.
  LocalAiService* localAi() const { return localAi_; }
  // Without a service to send to, no turn goes to the Coach: it could never answer.
  bool hasBackend() const;
  bool cloudCoachAvailable() const;
  bool preferCoach() const;
  bool canOfferStartWithCoach() const;
  // This machine cannot answer, and the user has not chosen the Coach.
  bool needsRunLocation() const;
  bool askCoach() const { return askCoach_; }
  // This conversation's turns go to the Coach, or no longer do.
  void setAskCoach(bool ask);
  // This and every later conversation start with the Coach.
  void startWithCoach();
  std::optional<bool> localReady() const { return localReady_; }
  bool profileSupported() const { return profileSupported_; }
  const QString& unsupportedReason() const { return unsupportedReason_; }
  // A model copied in by hand is being looked for.
  bool checking() const { return checking_; }

  // Whether this machine can answer now.
  Task<bool> loadRunLocation();
  // Looks for a model copied in by hand, and says why none was taken; true when this machine can answer.
  Task<bool> checkAgain();
  // The download is awaited so that a failure is told, not lost.
  Task<> downloadModel();

 private:
  struct Streamed {
    std::optional<int> reply;
    bool stopped = true;
  };
  using Pieces = std::function<void(const QString& piece)>;

  // Runs one reply's work, which hands on its text in pieces as it is written.
  Task<Streamed> stream(std::function<Task<>(Pieces pieces)> work);
  Task<> runLocalTurn(QString text);
  // Has the model on this machine read what the next turn's prompt starts with, the draft's part of it included,
  // while the user writes it; not while a turn runs.
  void readAhead();
  Task<> cloudTurn(std::optional<JsonObject> metadata, std::optional<JsonObject> action);
  Task<> offerSaveProposals();
  void answerHere(const QString& text, const CoachConversationView::GuidedReply& reply);
  void appendUser(const QString& text);
  void appendPiece(std::optional<int>& replyIndex, const QString& piece);
  void appendReply(const QString& text);
  void keepForRetry(int asked, bool refill);
  void offerCoach(const QString& text);
  void finishTurn();
  // The conversation as it is sent and kept.
  std::vector<TranscriptTurn> conversation() const;
  void saveConversation();
  void trackSent(const QString& mode, const QString& provider);

  StateAreas& controller_;
  LocalAiService* localAi_;
  CoachConversationView view_;
  bool onboardingLens_;
  std::optional<QString> checkInId_;
  std::optional<QString> seedLabel_;
  std::vector<CoachMessage> messages_;
  bool sending_ = false;
  std::optional<Promise<>> stop_;
  QString draft_;
  Timer draftPause_;
  bool askCoach_ = false;
  bool checking_ = false;
  std::map<int, JsonObject> packByTurn_;
  std::map<int, bool> feedbackByTurn_;
  std::map<int, ChatTurnRoute> routeByTurn_;
  std::set<int> failed_;  // Messages of turns that failed before any reply.
  std::optional<bool> localReady_;
  bool profileSupported_ = true;
  QString unsupportedReason_;
  ConversationIds ids_;
  std::optional<QString> savedId_;
  DateTime startedAt_;
  std::optional<OnboardingPersistenceProposals> pendingProposals_;
};

// What a receipt says was saved; empty when nothing was.
QString persistedNotice(int created, int existing);

}  // namespace tavi
