#pragma once

#include <QStringList>

#include <functional>
#include <vector>

#include "app/coach/conversation_identity.h"
#include "app/model/conversation.h"
#include "base/enum_table.h"
#include "base/http_client.h"

namespace tavi {

struct AccountServices;

// Which chat purpose a turn belongs to, as the chat screen chooses it.
struct ChatSource {
  QString purpose;
  QString entrypoint;
};

enum class ChatProfile { moodCheckIn, insight, weeklyDebrief, patternCallback, goalSetting };

// Why a cloud turn has no (more) reply. Only `server` carries the backend's own words.
struct ChatFailure {
  enum class Kind {
    server,   // A status other than 200, or an error inside the stream.
    network,  // Nothing came back: no backend, no connection, no session.
    decoding  // A whole body that is not UTF-8.
  };

  Kind kind = Kind::network;
  int statusCode = 0;
  QString message;

  // What the chat shows.
  QString userText() const;
  // "ChatServiceException(<status>): <message>" for a server failure.
  QString toText() const;
};

using ChatResult = Result<void, ChatFailure>;

// The records that the coach may offer to keep of what was said during onboarding.
enum class OnboardingPersistenceAction { createAssessment, createGoal, createPlan, createRemedy };

inline constexpr auto kOnboardingPersistenceActions = enumTable<OnboardingPersistenceAction>({
    {OnboardingPersistenceAction::createAssessment, "create_assessment"},
    {OnboardingPersistenceAction::createGoal, "create_goal"},
    {OnboardingPersistenceAction::createPlan, "create_plan"},
    {OnboardingPersistenceAction::createRemedy, "create_remedy"},
});

struct OnboardingPersistenceProposals {
  std::vector<OnboardingPersistenceAction> actions;
  std::optional<QString> sessionId;
};

struct OnboardingPersistenceReceipt {
  std::vector<OnboardingPersistenceAction> created;
  std::vector<OnboardingPersistenceAction> skipped;
  std::optional<QString> sessionId;
};

// The confirmation of what the user chose to keep; nothing when no known action is left.
std::optional<JsonObject> confirmationAction(const QStringList& chosen);

// One turn's request. The identity gives `userId`, `sessionId` and `conversationId`.
struct ChatRequest {
  std::vector<TranscriptTurn> messages;  // The new user message last.
  ConversationIdentity identity;
  std::optional<JsonObject> metadata;  // Only with the context pack.
  std::optional<JsonObject> action;
};

struct ChatCallbacks {
  std::function<void(const QString& delta)> onDelta;
  std::function<void(const QString& conversationId)> onConversationId;
  std::function<void(const OnboardingPersistenceReceipt&)> onReceipt;
  std::function<void(const OnboardingPersistenceProposals&)> onProposals;
};

// Reads a server-sent event stream of chat deltas as its bytes arrive, however they are cut. A line longer than
// `kLongestLine` bytes, or a reply longer than `kLongestReply` characters, fails the turn as the server's error:
// neither is held beyond its bound.
class ChatEventStreamReader {
 public:
  static constexpr qsizetype kLongestLine = 256 << 10;
  static constexpr qsizetype kLongestReply = 1 << 20;

  explicit ChatEventStreamReader(std::function<void(const QString& delta)> onDelta) : onDelta_(std::move(onDelta)) {}

  // False once "[DONE]" has come: what follows is not read.
  Result<bool, ChatFailure> feed(QByteArrayView bytes);
  // The rest of the body as a last line.
  Result<void, ChatFailure> finish();

 private:
  Result<bool, ChatFailure> readLine(QByteArrayView line);

  std::function<void(const QString&)> onDelta_;
  QByteArray partial_;
  qsizetype replied_ = 0;
  bool done_ = false;
};

// The text of a reply that is not streamed: the first of its usual keys, else the first choice's content.
QString readChatChunk(const Json& chunk);
// What the user is shown for a failed answer's body: the server's own words when short and readable.
QString chatErrorText(const QString& body);

// The cloud coach: one POST a turn to the backend's chat endpoint, made once, with no retry. A turn that brings no
// reply text for `kLongestSilence` fails as the server's error, whatever else the stream carries.
class ChatService {
 public:
  static constexpr Duration kLongestSilence = 60s;

  ChatService(AccountServices& account, ChatSource source);

  Task<ChatResult> postChatResponses(ChatRequest request, ChatCallbacks callbacks);

 private:
  AccountServices& account_;
  ChatSource source_;
  HttpClient http_;
};

}  // namespace tavi
