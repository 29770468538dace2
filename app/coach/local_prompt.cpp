#include "app/coach/local_prompt.h"

#include <QRegularExpression>

#include "app/coach/context_pack.h"
#include "app/state/state_areas.h"
#include "app/store/model_store_file.h"
#include "app/store/work_record_repository.h"
#include "base/clock.h"
#include "base/numbers.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr char kInstruction[] =
    R"(You are a grounded reflection coach for AI engineers. Use the provided LOCAL_CONTEXT to guide concise, practical, non-clinical responses. Write in plain sentences: no em dashes, no "not just X but Y", no three-item lists for rhythm, and none of the words "simply", "seamlessly", "powerful", "robust", "unlock". Talk the way you would to the person across a desk: short everyday words, "you" as the subject, and no warm-up line before you get to the point. If you ask something, ask one plain question a friend would ask out loud. Say the thing and stop.)";
constexpr qsizetype kMessageLimit = 400;
constexpr std::size_t kRecentMessages = 20;
constexpr int kJournalEntries = 4;
constexpr int kActivatedTemperature = 65;
constexpr int kHighTemperature = 75;
constexpr int kComplexityThreshold = 70;
constexpr int kLongConversation = 6;

const QRegularExpression kLeadingTag(R"(^\s*\[.*?\]\s+)");
const QRegularExpression kRoleWord(R"(^\s*(assistant|system|user)\s*:\s*)",
                                   QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);

QString withoutLeadingTag(const QString& text) {
  QString stripped = text;
  if (const auto tag = kLeadingTag.match(stripped); tag.hasMatch()) stripped.remove(0, tag.capturedEnd());
  return trim(stripped);
}

std::vector<TranscriptTurn> recentMessagesOf(std::span<const TranscriptTurn> messages) {
  std::vector<TranscriptTurn> recent;
  for (const TranscriptTurn& message : messages) {
    const QString role = trim(message.role).toLower();
    if (role != kUserRole && role != kAssistantRole) continue;
    QString content = cutForModel(message.content);
    if (content.isEmpty()) continue;
    if (role == kAssistantRole) content = withoutLeadingTag(content);
    recent.push_back({role, content});
  }
  if (recent.size() > kRecentMessages) recent.erase(recent.begin(), recent.end() - kRecentMessages);
  return recent;
}

Json settingText(const ModelStoreFile& settings, const char* key) {
  const Json& value = settings.valueOf(key);
  return value.isNull() ? Json() : Json(value.toText());
}

JsonObject userProfileOf(const QString& lens) {
  const bool ostel = lens == "ostel";
  return {
      {"name", nullptr},
      {"roleTitle", ostel ? Json("AI engineer") : Json()},
      {"industry", ostel ? Json("software") : Json()},
      {"primaryPressureSources", ostel ? QStringList{"ai_work", "code_review", "context_switching"} : QStringList{}},
      {"aiToolUsageLevel", ostel ? "high" : "unknown"}};
}

JsonObject signalsOf(const LocalContextInputs& in) {
  using namespace routing_reason;
  const int flow = 100 - roundToInt(0.5 * in.psychTemperature) - 2 * in.conversationTurnCount;
  const int load = roundToInt(0.55 * in.psychTemperature) + roundToInt(0.45 * in.complexityScore);
  const int clarityGap = roundToInt(0.7 * in.complexityScore) +
                         (in.escalationReasons.contains(kTurnCountExceeded) ? 12 : 0) +
                         (in.escalationReasons.contains(kRepeatedHighLoad) ? 15 : 0);
  return {{"psychTemperature", in.psychTemperature},
          {"riskScore", in.riskScore},
          {"complexityScore", in.complexityScore},
          {"flowStateScore", clampTo(flow, 0, 100)},
          {"cognitiveLoadScore", clampTo(load, 0, 100)},
          {"outputClarityGapScore", clampTo(clarityGap, 0, 100)},
          {"conversationTurnCount", in.conversationTurnCount}};
}

QStringList workTagsOf(const QString& text) {
  const QString lower = text.toLower();
  QStringList tags;
  for (const auto& [word, tag] : {std::pair{"debug", "debugging"},
                                  {"review", "code_review"},
                                  {"prompt", "prompting"},
                                  {"meeting", "meetings"},
                                  {"deploy", "delivery_pressure"},
                                  {"deadline", "deadline_pressure"}})
    if (lower.contains(QLatin1String(word))) tags.append(tag);
  return tags;
}

JsonObject contextBlocksOf(const LocalContextInputs& in, DateTime now, const QString& zone) {
  const int hour = now.toLocal().hour();
  return {{"checkinPayload",
           JsonObject{{"checkinProfile", "ai_team_state"},
                      {"surfaceLabel", in.psychTemperature >= kActivatedTemperature ? "Activated" : "Steady"},
                      {"freeText", in.latestUserText}}},
          {"calendarContext", JsonObject{{"meetingMinutesToday", nullptr},
                                         {"backToBackMeetingBlocks", nullptr},
                                         {"focusBlocksAvailable", nullptr},
                                         {"afterHours", hour >= 19 || hour < 6},
                                         {"timezone", zone}}},
          {"aiWorkContext",
           JsonObject{{"sessionDurationMinutes", nullptr},
                      {"trigger", in.escalationReasons.isEmpty() ? QString("none") : in.escalationReasons.first()},
                      {"workMode", "coding"},
                      {"likelyPattern", in.complexityScore >= kComplexityThreshold ? "prompt_loop" : "focused_work"}}},
          {"workTags", workTagsOf(in.latestUserText)},
          {"recentPatterns",
           JsonObject{{"clarityTrend", in.complexityScore >= kComplexityThreshold ? "declining" : "stable"},
                      {"cognitiveLoadTrend", in.psychTemperature >= kActivatedTemperature ? "rising" : "stable"},
                      {"flowStateTrend", in.conversationTurnCount > kLongConversation ? "declining" : "stable"},
                      {"aiFrictionTrend", in.escalationReasons.isEmpty() ? "stable" : "rising"},
                      {"recoveryIntegrityTrend", in.psychTemperature >= kHighTemperature ? "declining" : "stable"},
                      {"periodDays", 14}}}};
}

JsonObject without(const JsonObject& map, std::initializer_list<const char*> keys) {
  JsonObject copy = map;
  for (const char* key : keys) copy.remove(QLatin1String(key));
  return copy;
}

}  // namespace

QString cutForModel(const QString& text) {
  const QString trimmed = trim(text);
  return trimmed.size() > kMessageLimit ? cutTo(trimmed, kMessageLimit - 3) + "..." : trimmed;
}

LocalContext LocalPromptBuilder::localContext(const LocalContextInputs& in) const {
  using namespace routing_reason;
  std::vector<TranscriptTurn> recent = recentMessagesOf(in.messages);
  const Json recentJson = jsonArrayOf(recent, &TranscriptTurn::toJson);
  const std::optional<BotPersona> persona = personas_(trim(in.personaKey));
  const JsonObject identity = personaIdentity(in.personaKey, persona);
  const CoachSession* session = in.session ? &*in.session : nullptr;
  const ResolvedState resolved = resolveState(session, persona, in.personaKey, in.conversationTurnCount);
  const Json& stateKey = resolved.map["stateKey"];
  const int turnNumber = resolved.fromPersona && session ? turnsInState(*session, currentStateKey(*session)) + 1
                                                         : in.conversationTurnCount;
  const JsonObject signals = signalsOf(in);
  const QStringList forbidden{"diagnostic labels", "surveillance framing", "wellness influencer language"};
  const JsonObject constraints{{"maxSentences", 4},
                               {"maxQuestions", 1},
                               {"style", "calm, concise, non-clinical, engineering-native"},
                               {"forbiddenLanguage", forbidden}};
  const QStringList prompts =
      applyFirstMessageRule(resolved.map["statePrompts"].as<QStringList>().value_or(QStringList()), turnNumber);

  QStringList practices{"brief_reflection"};
  if (in.escalationReasons.contains(kRepeatedHighLoad)) practices.append("breathing_reset");
  if (in.escalationReasons.contains(kComplexityExceeded)) practices.append("scope_narrowing");
  JsonObject summary{{"currentState", stateKey},
                     {"stateStack", session ? session->stateStack : QStringList{stateKey.toText()}},
                     {"turnCount", in.conversationTurnCount}};
  if (session) summary.append("turnsInCurrentState", turnsInState(*session, currentStateKey(*session)));
  summary.append("activePractices", practices);
  summary.append("followUpAnchors", JsonObject{{"topic", settingText(settings_, "kFollowUpAnchorTopic")},
                                               {"prompt", settingText(settings_, "kFollowUpAnchorPrompt")},
                                               {"conversationId", settingText(settings_, "kFollowUpAnchorConvId")},
                                               {"timestamp", settingText(settings_, "kFollowUpAnchorDate")}});

  const DateTime now = clock_.now();
  const QString zone = localTimeZoneName();
  const JsonObject interface{
      {"entrypoint", in.entrypoint}, {"platform", "macos"}, {"isMobile", true}, {"timezone", zone}};
  const JsonObject blocks = contextBlocksOf(in, now, zone);
  const JsonObject state{{"stateKey", stateKey},
                         {"statePurpose", resolved.map["statePurpose"]},
                         {"statePrompts", prompts},
                         {"exitCriteria", resolved.map["exitCriteria"]},
                         {"nextCandidates", resolved.map["nextCandidates"]}};
  const JsonObject guidance{{"purpose", resolved.map["statePurpose"]},
                            {"prompts", prompts},
                            {"exitCriteria", resolved.map["exitCriteria"]},
                            {"nextCandidates", resolved.map["nextCandidates"]}};
  const QString lens = activeLens(settings_);

  JsonObject map{
      {"persona_identity", identity},
      {"interface_context", interface},
      {"user_profile", userProfileOf(lens)},
      {"session_summary", summary},
      {"recent_conversation_context", JsonObject{{"messages", recentJson}}},
      {"state_context", state},
      {"ostel_context_blocks", blocks},
      {"local_signals", signals},
      {"response_constraints", constraints},
      {"persona", identity},
      {"entrypoint", in.entrypoint},
      {"interfaceContext", interface},
      {"userProfile", userProfileOf(lens)},
      {"sessionSummary", summary},
      {"currentState", stateKey},
      {"stateGuidance", guidance},
      {"recentConversation", recentJson},
      {"ostelContext", blocks},
      {"localSignals", signals},
      {"constraints",
       JsonObject{{"maxSentences", 4}, {"maxQuestions", 1}, {"style", constraints["style"]}, {"forbidden", forbidden}}},
      {"routing", JsonObject{{"provider", in.routingProvider}, {"reason", in.routingReason}}}};
  return {std::move(map), std::move(recent)};
}

JsonObject LocalPromptBuilder::promptContext(const JsonObject& context, const QSet<QString>& anchors) {
  JsonObject prompt =
      without(context, {"persona", "entrypoint", "interfaceContext", "userProfile", "sessionSummary", "currentState",
                        "stateGuidance", "recentConversation", "ostelContext", "localSignals"});
  if (const Json& state = prompt["state_context"]; state.isObject()) {
    JsonObject kept = without(state.members(), {"exitCriteria", "nextCandidates"});
    if (!anchors.isEmpty()) {
      kept.remove(QLatin1String("stateKey"));
      QStringList prompts = kept["statePrompts"].as<QStringList>().value_or(QStringList());
      prompts.removeIf([&](const QString& line) {
        return std::ranges::any_of(anchors, [&](const QString& anchor) { return line.contains(anchor); });
      });
      kept.set("statePrompts", prompts);
    }
    prompt.set("state_context", kept);
  }
  if (const Json& summary = prompt["session_summary"]; summary.isObject() && !summary.members().empty())
    prompt.set("session_summary", without(summary.members(), {"currentState", "stateStack"}));
  return prompt;
}

QString LocalPromptBuilder::buildPrompt(const JsonObject& context, std::span<const TranscriptTurn> messages,
                                        const QSet<QString>& anchors) {
  QString prompt = QString(kInstruction) + "\n\n";
  prompt += "LOCAL_CONTEXT: " + Json(promptContext(context, anchors)).dumpText() + "\n\n";
  for (const TranscriptTurn& message : messages)
    if (!isBlank(message.content))
      prompt += (message.role.isEmpty() ? QString(kUserRole) : message.role).toUpper() + ": " + message.content + "\n";
  return prompt + "ASSISTANT:\n";
}

QString cleanModelOutput(const QString& reply) {
  QString cleaned = withoutLeadingTag(trim(reply));
  cleaned.remove(kRoleWord);
  return trim(cleaned);
}

namespace {

// How much of a reply that is still being written cleans as it will once whole: up to the end of its last word that
// whitespace follows, once a leading tag is settled, and before a line that may yet turn out to be a role word's.
qsizetype settledLength(const QString& reply) {
  qsizetype end = reply.size();
  while (end > 0 && !reply[end - 1].isSpace()) --end;
  while (end > 0 && reply[end - 1].isSpace()) --end;
  if (end == 0) return 0;
  qsizetype first = 0;
  while (reply[first].isSpace()) ++first;
  if (reply[first] == '[') {
    const auto tag = kLeadingTag.match(reply);
    if (tag.hasMatch() ? tag.capturedEnd() >= end : reply.indexOf('\n', first) < 0) return 0;
  }
  const QString lastLine = trim(withoutLeadingTag(reply.left(end)).section('\n', -1));
  for (const char* role : {"assistant", "system", "user"}) {
    if (lastLine.compare(QLatin1String(role), Qt::CaseInsensitive) == 0) return 0;
  }
  return end;
}

}  // namespace

void CleanedReplyStream::add(const QString& piece) {
  received_ += piece;
  if (const qsizetype settled = settledLength(received_); settled > 0)
    handOn(cleanModelOutput(received_.left(settled)));
}

void CleanedReplyStream::finish(const QString& reply) { handOn(cleanModelOutput(reply)); }

void CleanedReplyStream::handOn(const QString& cleaned) {
  // What went on cannot be taken back: a cleaning that would change it waits for the whole reply.
  if (cleaned.size() <= handed_.size() || !cleaned.startsWith(handed_)) return;
  const QString piece = cleaned.mid(handed_.size());
  handed_ = cleaned;
  sink_(piece);
}

std::optional<JsonObject> journalContextForCoach(StateAreas& controller, const QString& latestUserText) {
  auto pack = buildContextPack(controller, true);
  JsonArray entries;
  if (const QString query = trim(latestUserText); !query.isEmpty()) {
    const auto found =
        controller.repository().store().journalIndex().recall(query, kJournalEntries, controller.clock().now());
    for (const JournalSearchHit& hit : found.valueOr({}))
      entries.push_back(JsonObject{
          {"at", dayKey(hit.at)}, {"kind", kRecallEntryKinds.id(hit.kind)}, {"text", cutForModel(hit.text)}});
  }
  if (!pack && entries.empty()) return std::nullopt;
  JsonObject context{{"guidance",
                      "Private journal context, read locally on this device. Ground the reply in it when "
                      "relevant; do not recite it unless asked."}};
  if (pack) context.append("journal_summary", *std::move(pack));
  if (!entries.empty()) context.append("related_entries", entries);
  return context;
}

}  // namespace tavi
