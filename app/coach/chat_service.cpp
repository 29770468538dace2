#include "app/coach/chat_service.h"

#include <QStringDecoder>

#include "app/account/account_services.h"
#include "base/lists.h"
#include "base/log.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr char kGenericError[] = "Something broke on our side, not your message. Try again shortly.";
constexpr char kNoConnection[] = "No connection right now. Nothing was sent.";
constexpr qsizetype kLongestShownError = 160;

ChatFailure serverFailure(int status, QString message) {
  return {.kind = ChatFailure::Kind::server, .statusCode = status, .message = std::move(message)};
}

// A stream that cannot be read to its end, shown as any unreadable answer of the server is.
ChatFailure unreadableStream(std::string_view why) {
  logLine("[coach] the reply stream ended: {}", why);
  return serverFailure(200, kGenericError);
}

Result<QString, ChatFailure> decodeStrictly(const QByteArray& body) {
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = decoder(body);
  if (decoder.hasError()) return ChatFailure{.kind = ChatFailure::Kind::decoding, .message = "The answer is not UTF-8"};
  return text;
}

bool isAsciiSpace(char byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }

QString firstListed(const std::optional<QString>& header) { return trim(header.value_or("").section(',', 0, 0)); }

// Known wire ids of a comma-separated header, each once.
std::vector<OnboardingPersistenceAction> actionsIn(const std::optional<QString>& header) {
  std::vector<OnboardingPersistenceAction> actions;
  for (const QString& id : header.value_or("").split(','))
    if (const auto action = kOnboardingPersistenceActions.fromId(trim(id)); action && !containsValue(actions, *action))
      actions.push_back(*action);
  return actions;
}

std::optional<QString> nonEmptyHeader(const HttpHeaders& headers, const QString& name) {
  const auto value = headers.value(name);
  return value ? nonBlank(trim(*value)) : std::nullopt;
}

// What a reply that is not streamed may take: its text, each character as escaped JSON at worst.
constexpr qsizetype kLongestWholeBody = 6 * ChatEventStreamReader::kLongestReply;

ChatFailure failureOf(const HttpFailure& failure) {
  if (failure.kind == HttpFailure::Kind::tooLarge) return unreadableStream("the answer is too long");
  return {.message = failure.message};
}

}  // namespace

QString ChatFailure::userText() const { return kind == Kind::server ? chatErrorText(message) : kNoConnection; }

QString ChatFailure::toText() const { return fmt("ChatServiceException({}): {}", statusCode, message); }

std::optional<JsonObject> confirmationAction(const QStringList& chosen) {
  QStringList ids;
  for (const QString& id : chosen)
    if (const QString wire = trim(id).toLower(); kOnboardingPersistenceActions.fromId(wire) && !ids.contains(wire))
      ids.append(wire);
  if (ids.isEmpty()) return std::nullopt;
  return JsonObject{{"type", "confirm_onboarding_persistence"}, {"payload", JsonObject{{"actions", ids}}}};
}

Result<bool, ChatFailure> ChatEventStreamReader::feed(QByteArrayView bytes) {
  if (done_) return false;
  for (;;) {
    const qsizetype end = bytes.indexOf('\n');
    if (partial_.size() + (end < 0 ? bytes.size() : end) > kLongestLine) {
      done_ = true;
      partial_.clear();
      return unreadableStream("a line is too long");
    }
    if (end < 0) break;
    QByteArrayView line = bytes.first(end);
    QByteArray joined;
    if (!partial_.isEmpty()) {
      joined = std::exchange(partial_, {}) + line.toByteArray();
      line = joined;
    }
    const auto read = readLine(line);
    if (!read || !*read) {
      done_ = true;
      return read;
    }
    bytes = bytes.sliced(end + 1);
  }
  partial_.append(bytes);
  return true;
}

Result<void, ChatFailure> ChatEventStreamReader::finish() {
  if (done_ || partial_.isEmpty()) return {};
  done_ = true;
  if (const auto read = readLine(std::exchange(partial_, {})); !read) return read.error();
  return {};
}

Result<bool, ChatFailure> ChatEventStreamReader::readLine(QByteArrayView bytes) {
  while (!bytes.isEmpty() && isAsciiSpace(bytes.back())) bytes.chop(1);
  if (bytes.isEmpty()) return true;
  const QString line = QString::fromUtf8(bytes);
  if (line.startsWith("data: ")) {
    const QStringView payload = QStringView(line).sliced(6);
    if (payload == u"[DONE]") return false;
    const auto json = Json::parse(payload.toString());
    if (!json || !json->isObject()) return true;
    if (const Json& error = (*json)["error"]; !error.isNull()) return serverFailure(200, error.toText());
    const Json& choice = (*json)["choices"].items().empty() ? Json::absent() : (*json)["choices"].items().front();
    if (const auto content = choice["delta"].get<QString>("content"); content && !content->isEmpty()) {
      replied_ += content->size();
      if (replied_ > kLongestReply) return unreadableStream("the reply is too long");
      onDelta_(*content);
    }
    return true;
  }
  for (const char* ignored : {":", "event:", "id:", "retry:"})
    if (line.startsWith(QLatin1String(ignored))) return true;
  return serverFailure(200, line);
}

QString readChatChunk(const Json& chunk) {
  for (const char* key : {"response", "message", "content", "text", "output", "reply"})
    if (const auto text = chunk.get<QString>(key); text && !isBlank(*text)) return trim(*text);
  const Json& choice = chunk["choices"].items().empty() ? Json::absent() : chunk["choices"].items().front();
  for (const Json* content : {&choice["message"]["content"], &choice["delta"]["content"]})
    if (const auto text = content->as<QString>(); text && !isBlank(*text)) return trim(*text);
  if (chunk["data"].isObject()) return readChatChunk(chunk["data"]);
  return {};
}

QString chatErrorText(const QString& body) {
  const QString trimmed = trim(body);
  if (trimmed.isEmpty()) return kGenericError;
  if (const auto json = Json::parse(trimmed); json && json->isObject()) {
    const Json& said = (*json)["error"].isAbsent() ? (*json)["message"] : (*json)["error"];
    if (const auto text = said.as<QString>(); text && !isBlank(*text)) return trim(*text);
  }
  return trimmed.size() <= kLongestShownError ? trimmed : kGenericError;
}

ChatService::ChatService(AccountServices& account, ChatSource source)
    : account_(account), source_(std::move(source)), http_(account.config.certificatePins) {}

Task<ChatResult> ChatService::postChatResponses(ChatRequest request, ChatCallbacks callbacks) {
  if (!account_.config.hasBackend()) co_return ChatFailure{.message = "No backend"};
  const auto credentials = co_await account_.session.sessionAuthHeaders();
  if (!credentials) co_return ChatFailure{.message = "No session"};

  JsonObject body{{"messages", jsonArrayOf(request.messages, &TranscriptTurn::toJson)},
                  {"userId", request.identity.userId},
                  {"sessionId", request.identity.sessionUuid},
                  {"conversationId", request.identity.conversationId},
                  {"stream", true}};
  if (request.metadata) body.append("metadata", *request.metadata);
  if (request.action) body.append("action", *request.action);
  HttpRequest post = HttpRequest::postJson(account_.config.apiBaseUrl + "/chat/responses", body);
  HttpHeaders headers = *credentials;
  headers.set("Content-Type", "application/json");
  headers.set("Accept", "text/event-stream");
  headers.set("X-Purpose", source_.purpose);
  headers.set("X-Entrypoint", source_.entrypoint);
  headers.set("X-Session-ID", request.identity.sessionUuid);
  headers.set("X-Conversation-ID", request.identity.conversationId);
  post.headers = std::move(headers);

  Clock& clock = account_.clock;
  DateTime lastText = clock.now();
  const auto silenceLeft = [&] { return kLongestSilence - (clock.now() - lastText); };
  auto opened = co_await withTimeout(clock, kLongestSilence, http_.open(std::move(post)));
  if (!opened) co_return unreadableStream("no answer came");
  auto stream = std::move(*opened);
  if (!stream) co_return ChatFailure{.message = stream.error().message};
  if (stream->status() != 200) {
    const auto whole = co_await stream->readAll(kLongestWholeBody);
    if (!whole) co_return failureOf(whole.error());
    const auto text = decodeStrictly(*whole);
    if (!text) co_return text.error();
    co_return serverFailure(stream->status(), *text);
  }

  const HttpHeaders& answer = stream->headers();
  if (const QString reported = firstListed(answer.value("x-conversation-id"));
      !reported.isEmpty() && reported != request.identity.conversationId && callbacks.onConversationId)
    callbacks.onConversationId(reported);
  const auto session = nonEmptyHeader(answer, "x-onboarding-persistence-session");
  if (trim(answer.value("x-onboarding-persistence-required").value_or("")).toLower() == "true") {
    const auto proposed = actionsIn(answer.value("x-onboarding-persistence-proposals"));
    if (!proposed.empty() && callbacks.onProposals) callbacks.onProposals({proposed, session});
  }
  const auto created = answer.value("x-onboarding-persistence-created");
  const auto skipped = answer.value("x-onboarding-persistence-skipped");
  if ((created || skipped) && callbacks.onReceipt)
    callbacks.onReceipt({actionsIn(created), actionsIn(skipped), session});

  const auto onDelta = callbacks.onDelta ? callbacks.onDelta : [](const QString&) {};
  if (answer.value("content-type").value_or("").toLower().contains("text/event-stream")) {
    ChatEventStreamReader reader([&](const QString& delta) {
      lastText = clock.now();
      onDelta(delta);
    });
    for (;;) {
      const auto read =
          silenceLeft() > Duration{} ? co_await withTimeout(clock, silenceLeft(), stream->read()) : std::nullopt;
      if (!read) co_return unreadableStream("no reply text came for a minute");
      const auto& bytes = *read;
      if (!bytes) co_return ChatFailure{.message = bytes.error().message};
      if (bytes->isEmpty()) break;
      const auto more = reader.feed(*bytes);
      if (!more) co_return more.error();
      if (!*more) co_return {};
    }
    co_return reader.finish();
  }
  const auto whole = co_await stream->readAll(kLongestWholeBody);
  if (!whole) co_return failureOf(whole.error());
  const auto text = decodeStrictly(*whole);
  if (!text) co_return text.error();
  const QString reply = trim(*text);
  if (reply.isEmpty()) co_return {};
  const auto json = Json::parse(reply);
  const QString shown = json && json->isObject() ? readChatChunk(*json) : reply;
  if (shown.size() > ChatEventStreamReader::kLongestReply) co_return unreadableStream("the reply is too long");
  if (!shown.isEmpty()) onDelta(shown);
  co_return {};
}

}  // namespace tavi
