#include "app/coach/chat_service.h"

#include "app/state/testing/controller_rig.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

QByteArray delta(const QString& text) {
  return "data: " +
         Json(JsonObject{{"choices", JsonArray{JsonObject{{"delta", JsonObject{{"content", text}}}}}}}).dump();
}

// A stream with a character of two and one of four bytes, CRLF, comments, fields, a line that is no JSON, an empty
// delta, and bytes after the end.
const QByteArray kStream = ": ping\n\nevent: message\r\nid: 7\n" + delta("Héllo") + "\r\n\r\n" + delta(" wörld 🙂") +
                           "\ndata: not json\nretry: 10\n" + delta("") + "\n" + delta("!") +
                           "\ndata: [DONE]\nthis line is never read\n";
const QStringList kDeltas{"Héllo", " wörld 🙂", "!"};

QStringList readInPieces(const std::vector<QByteArrayView>& pieces) {
  QStringList deltas;
  ChatEventStreamReader reader([&](const QString& text) { deltas.append(text); });
  for (QByteArrayView piece : pieces)
    if (const auto more = reader.feed(piece); !more || !*more) return deltas;
  EXPECT_TRUE(reader.finish());
  return deltas;
}

TEST(ChatEventStream, GivesExactlyTheDeltasWhereverTheBytesAreCut) {
  for (qsizetype cut = 0; cut <= kStream.size(); ++cut) {
    const QByteArrayView whole(kStream);
    EXPECT_EQ(readInPieces({whole.first(cut), whole.sliced(cut)}), kDeltas) << "cut at " << cut;
  }
  std::vector<QByteArrayView> bytes;
  for (qsizetype at = 0; at < kStream.size(); ++at) bytes.push_back(QByteArrayView(kStream).sliced(at, 1));
  EXPECT_EQ(readInPieces(bytes), kDeltas);
  EXPECT_EQ(readInPieces({QByteArray(delta("tail"))}), QStringList{"tail"});  // No line break at the end.
}

TEST(ChatEventStream, FailsTheTurnOnAnErrorOrAnUnknownLine) {
  const std::pair<QByteArray, QString> cases[] = {
      {"data:\n", "data:"},
      {"  data: indented\n", "  data: indented"},
      {"hello\n", "hello"},
      {R"(data: {"error": {"code": "quota"}})"
       "\n",
       R"({"code":"quota"})"},
      {R"(data: {"error": "busy"})"
       "\n",
       "busy"},
  };
  for (const auto& [line, message] : cases) {
    ChatEventStreamReader reader([](const QString&) { ADD_FAILURE() << "No delta was expected"; });
    const auto read = reader.feed(delta("") + "\n" + line);
    ASSERT_FALSE(read) << line.toStdString();
    EXPECT_EQ(read.error().toText(), "ChatServiceException(200): " + message);
  }
}

constexpr char kGenericError[] = "Something broke on our side, not your message. Try again shortly.";

TEST(ChatEventStream, EndsTheTurnOnALineOrAReplyTooLongToHold) {
  const QByteArray longLine = "data: " + QByteArray(300 << 10, 'x');
  const QByteArray longDelta = delta(QString(300 << 10, u'x'));
  QByteArray longReply;
  for (int piece = 0; piece < 5; ++piece) longReply += delta(QString(250'000, u'y')) + "\n";
  const std::pair<const char*, QByteArray> cases[] = {
      {"a line with no end", longLine},
      {"a line that is no JSON", longLine + "\n"},
      {"one delta", longDelta + "\n"},
      {"a reply of many deltas", longReply},
  };
  for (const auto& [what, stream] : cases) {
    qsizetype deltas = 0;
    ChatEventStreamReader reader([&](const QString& text) { deltas += text.size(); });
    Result<bool, ChatFailure> read = true;
    for (qsizetype at = 0; at < stream.size() && read && *read; at += 4096)
      read = reader.feed(QByteArrayView(stream).sliced(at, std::min<qsizetype>(4096, stream.size() - at)));
    if (read && *read) {
      const auto finished = reader.finish();
      read = finished ? Result<bool, ChatFailure>(true) : Result<bool, ChatFailure>(finished.error());
    }
    ASSERT_FALSE(read) << what;
    EXPECT_EQ(read.error().userText(), kGenericError) << what;
    EXPECT_LE(deltas, 1 << 20) << what;
  }
}

TEST(ChatReplies, AreReadFromTheUsualKeys) {
  const std::pair<const char*, QString> cases[] = {
      {R"({"reply": "  word  "})", "word"},
      {R"({"response": " ", "text": "second"})", "second"},
      {R"({"choices": [{"message": {"content": "from choices"}}]})", "from choices"},
      {R"({"data": {"output": "nested"}})", "nested"},
      {R"({"choices": ["odd"]})", ""},
  };
  for (const auto& [body, text] : cases) EXPECT_EQ(readChatChunk(Json::parse(body).valueOr({})), text) << body;
}

TEST(ChatErrors, ShowTheServersWordsOnlyWhenShortAndReadable) {
  const QString generic = "Something broke on our side, not your message. Try again shortly.";
  const std::pair<QString, QString> cases[] = {
      {"  ", generic},
      {R"({"error": " Quota reached "})", "Quota reached"},
      {R"({"message": "Slow down"})", "Slow down"},
      {R"({"error": 5, "message": "ignored"})", R"({"error": 5, "message": "ignored"})"},
      {QString(160, 'x'), QString(160, 'x')},
      {QString(161, 'x'), generic},
  };
  for (const auto& [body, text] : cases) EXPECT_EQ(chatErrorText(body), text) << body.toStdString();
}

TEST(OnboardingConfirmations, KeepKnownActionsOnce) {
  EXPECT_EQ(confirmationAction({" Create_Goal ", "create_goal", "", "delete_all", "create_plan"}),
            (JsonObject{{"type", "confirm_onboarding_persistence"},
                        {"payload", JsonObject{{"actions", QStringList{"create_goal", "create_plan"}}}}}));
  EXPECT_FALSE(confirmationAction({"nothing"}));
}

class CloudChat : public testing::Test {
 protected:
  ChatResult send(QStringList* deltas = nullptr, ChatCallbacks callbacks = {}) {
    if (deltas) callbacks.onDelta = [deltas](const QString& text) { deltas->append(text); };
    ChatService chat(rig->account(), {"mood_check_in", "coach-tab"});
    return waitFor(chat.postChatResponses(
        {.messages = {{kUserRole, "Rough day"}}, .identity = identity, .metadata = JsonObject{{"source", "test"}}},
        callbacks));
  }

  ControllerRig rig;
  FakeBackend& backend = rig.connectBackend();
  ConversationIdentity identity = ConversationIdentity::create("user-1");
};

TEST_F(CloudChat, StreamsTheReplyAndNamesThePurposeAndTheConversation) {
  backend.answerChat({"Tell ", "me more."});
  QStringList deltas;
  ASSERT_TRUE(send(&deltas));
  EXPECT_EQ(deltas, (QStringList{"Tell ", "me more."}));

  const SeenRequest request = backend.last("POST /chat/responses");
  EXPECT_EQ(request.headers.value("X-Purpose"), "mood_check_in");
  EXPECT_EQ(request.headers.value("X-Entrypoint"), "coach-tab");
  EXPECT_EQ(request.headers.value("X-Session-ID"), identity.sessionUuid);
  EXPECT_EQ(request.headers.value("X-Conversation-ID"), identity.conversationId);
  EXPECT_EQ(request.headers.value("Accept"), "text/event-stream");
  EXPECT_TRUE(request.headers.value("Authorization").value_or("").startsWith("Bearer "));
  EXPECT_EQ(request.json(),
            (Json(JsonObject{{"messages", JsonArray{JsonObject{{"role", "user"}, {"content", "Rough day"}}}},
                             {"userId", "user-1"},
                             {"sessionId", identity.sessionUuid},
                             {"conversationId", identity.conversationId},
                             {"stream", true},
                             {"metadata", JsonObject{{"source", "test"}}}})));
}

TEST_F(CloudChat, ReportsTheServersIdsProposalsAndReceipts) {
  HttpResponse answer = FakeBackend::eventStream("data: [DONE]\n");
  answer.headers.add("x-conversation-id", " conversation-other , second");
  answer.headers.add("x-onboarding-persistence-required", " TRUE ");
  answer.headers.add("x-onboarding-persistence-proposals", "create_goal, unknown, create_goal, create_plan");
  answer.headers.add("x-onboarding-persistence-created", "create_goal");
  answer.headers.add("x-onboarding-persistence-session", "onboarding-1");
  backend.answerOnce("POST /chat/responses", answer);
  QStringList seen;
  ASSERT_TRUE(
      send(nullptr, {.onConversationId = [&](const QString& id) { seen.append("id " + id); },
                     .onReceipt = [&](const auto& receipt) { seen.append(fmt("created {}", receipt.created.size())); },
                     .onProposals =
                         [&](const auto& proposals) {
                           seen.append(fmt("proposed {} in {}", proposals.actions.size(), *proposals.sessionId));
                         }}));
  EXPECT_EQ(seen, (QStringList{"id conversation-other", "proposed 2 in onboarding-1", "created 1"}));
}

TEST_F(CloudChat, MapsFailuresToWhatTheUserIsShownAndNeverRetries) {
  backend.answerOnce("POST /chat/responses", JsonObject{{"error", "Too many requests"}}, 503);
  auto failed = send();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().statusCode, 503);
  EXPECT_EQ(failed.error().userText(), "Too many requests");
  EXPECT_EQ(backend.count("POST /chat/responses"), 1);

  backend.answerOnce("POST /chat/responses", {.status = 500, .body = "\xff\xfe"});
  EXPECT_EQ(send().error().kind, ChatFailure::Kind::decoding);

  backend.answerOnce("POST /chat/responses", HttpResponse::json(JsonObject{{"reply", " Plain answer "}}));
  QStringList deltas;
  ASSERT_TRUE(send(&deltas));
  EXPECT_EQ(deltas, QStringList{"Plain answer"});

  backend.setOnline(false);
  EXPECT_EQ(send().error().userText(), "No connection right now. Nothing was sent.");
  EXPECT_EQ(backend.count("POST /chat/responses"), 3);
}

TEST_F(CloudChat, EndsAStreamThatBringsNoContentForAMinute) {
  int pieces = 0;
  backend.answerOnce("POST /chat/responses", FakeBackend::eventStream([&pieces] {
                       ++pieces;
                       return pieces == 1 ? delta("Hello") + "\n" : QByteArray(": keep-alive\n");
                     }));
  QStringList deltas;
  ChatService chat(rig->account(), {"mood_check_in", "coach-tab"});
  TaskScope scope;
  const Future<ChatResult> turn =
      scope.share(chat.postChatResponses({.messages = {{kUserRole, "Rough day"}}, .identity = identity},
                                         {.onDelta = [&deltas](const QString& text) { deltas.append(text); }}));
  ASSERT_TRUE(waitUntil([&] { return pieces > 20; }, 10s));
  rig.clock.advance(59s);
  const int before = pieces;
  ASSERT_TRUE(waitUntil([&] { return pieces > before + 20; }, 10s));
  EXPECT_FALSE(turn.isReady());
  rig.clock.advance(2s);
  ASSERT_TRUE(waitUntil([&] { return turn.isReady(); }, 10s));
  ASSERT_FALSE(turn.result());
  EXPECT_EQ(turn.result().error().userText(), kGenericError);
  EXPECT_EQ(deltas, QStringList{"Hello"});
}

TEST_F(CloudChat, EndsAWholeReplyTooLongToHold) {
  backend.answerOnce("POST /chat/responses", HttpResponse::json(JsonObject{{"reply", QString(4 << 20, u'x')}}));
  const auto reply = send();
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().userText(), kGenericError);
}

TEST(CloudChatWithoutBackend, SendsNothing) {
  ControllerRig rig;
  ChatService chat(rig->account(), {"p", "e"});
  const auto result = waitFor(chat.postChatResponses({.identity = ConversationIdentity::create("u")}, {}));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().userText(), "No connection right now. Nothing was sent.");
}

}  // namespace
}  // namespace tavi
