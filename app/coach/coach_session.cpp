#include "app/coach/coach_session.h"

#include "app/model/conversation.h"
#include "app/store/model_store_file.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr char kSessionKeyPrefix[] = "kTaviSession.";
constexpr char kTurnsInStatePrefix[] = "turns_in_state:";
constexpr char kGreeting[] = "greeting";
constexpr char kWeeklyDebrief[] = "weekly-debrief";
constexpr char kOpenExploration[] = "open-exploration";

DateTime readTime(const Json& value, DateTime fallback) {
  const auto at = value.as<DateTime>();
  return at ? at->toUtc() : fallback;
}

}  // namespace

QString CoachMessage::role() const { return isUser ? kUserRole : kAssistantRole; }

void CoachSession::resetToState(const QString& stateKey, DateTime now) {
  stateStack = {stateKey};
  JsonObject kept;
  for (const auto& [key, value] : data)
    if (!key.startsWith(kTurnsInStatePrefix)) kept.append(key, value);
  data = std::move(kept);
  updatedAt = now.toUtc();
}

Json CoachSession::toJson() const {
  return JsonObject{
      {"personaKey", personaKey},      {"stateStack", stateStack},         {"data", data},
      {"sessionType", sessionType},    {"personaVersion", personaVersion}, {"createdAt", createdAt.toUtc()},
      {"updatedAt", updatedAt.toUtc()}};
}

std::optional<CoachSession> CoachSession::fromJson(const Json& json, DateTime now) {
  const QString personaKey = trim(json.get<QString>("personaKey", ""));
  if (personaKey.isEmpty() || !json["stateStack"].isArray()) return std::nullopt;
  QStringList stack;
  for (const Json& entry : json["stateStack"].items())
    if (QString key = trim(entry.toText()); !key.isEmpty() && !entry.isNull()) stack.append(std::move(key));
  if (stack.isEmpty()) return std::nullopt;
  const QString type = trim(json.get<QString>("sessionType", ""));
  return CoachSession{.personaKey = personaKey,
                      .stateStack = std::move(stack),
                      .data = json.get<JsonObject>("data", {}),
                      .sessionType = type.isEmpty() ? "stateful" : type,
                      .personaVersion = trim(json.get<QString>("personaVersion", "")),
                      .createdAt = readTime(json["createdAt"], now.toUtc()),
                      .updatedAt = readTime(json["updatedAt"], now.toUtc())};
}

QString initialStateFor(const QString& sessionId, const BotPersona& persona) {
  if (trim(sessionId).toLower() == kWeeklyDebrief && persona.findState(kWeeklyDebrief)) return kWeeklyDebrief;
  if (persona.personaKey.toLower() == "ostelonboarding" && persona.findState(kOpenExploration)) return kOpenExploration;
  if (persona.findState(kGreeting) || persona.states.empty()) return kGreeting;
  return persona.states.front().key;
}

CoachSession CoachSessionStore::loadOrCreate(const QString& sessionId, const BotPersona& persona) const {
  const DateTime now = clock_.now();
  std::optional<CoachSession> session;
  if (const auto stored = settings_.valueOf(kSessionKeyPrefix + persona.personaKey).as<QString>();
      stored && !stored->isEmpty())
    if (const auto json = Json::parse(*stored); json && json->isObject()) session = CoachSession::fromJson(*json, now);
  if (session) {
    if (session->personaVersion == persona.version) return *session;
    if (persona.findState(session->stateStack.last())) return *session;
    session->resetToState(initialStateFor(sessionId, persona), now);
    session->personaVersion = persona.version;
    return *session;
  }
  return {.personaKey = persona.personaKey,
          .stateStack = {initialStateFor(sessionId, persona)},
          .personaVersion = persona.version,
          .createdAt = now.toUtc(),
          .updatedAt = now.toUtc()};
}

Result<> CoachSessionStore::save(const CoachSession& session) {
  if (settings_.setValue(kSessionKeyPrefix + session.personaKey, session.toJson().dumpText())) return {};
  return Error{"The settings file could not be written."};
}

}  // namespace tavi
