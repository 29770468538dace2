#include "app/coach/local_ai_service.h"

#include "app/store/model_store_file.h"
#include "base/log.h"
#include "base/text.h"

namespace tavi {

using namespace coach_settings;
using namespace routing_reason;

namespace {

constexpr Duration kWordPause = 18ms;

Task<> pauseFor(Clock& clock, Duration span) {
  const Promise<> over;
  const Subscription wait = clock.after(span, [over] { over.resolve(); });
  co_await over.future();
}

// A turn's context and conversation with one more of the parts that may go taken out: the oldest turn while another
// is left before the latest message, then a piece of the journal's material: its summary's last part, the last entry
// found for the user's words, then the rest. False when no such part is left.
bool cutOnce(JsonObject& context, std::vector<TranscriptTurn>& messages) {
  if (messages.size() > 1) {
    messages.erase(messages.begin());
    context.set("recent_conversation_context",
                JsonObject{{"messages", jsonArrayOf(messages, &TranscriptTurn::toJson)}});
    return true;
  }
  const Json& journal = context["journal_context"];
  if (journal.isAbsent()) return false;
  JsonObject trimmed = journal.members();
  if (JsonObject summary = trimmed["journal_summary"].members(); !summary.empty()) {
    summary.remove((summary.end() - 1)->key);
    trimmed.set("journal_summary", summary.empty() ? Json::absent() : Json(summary));
  } else if (JsonArray entries = trimmed["related_entries"].items(); !entries.empty()) {
    entries.pop_back();
    trimmed.set("related_entries", entries.empty() ? Json::absent() : Json(entries));
  } else {
    context.remove("journal_context");
    return true;
  }
  context.set("journal_context", trimmed);
  return true;
}

}  // namespace

LocalAiService::LocalAiService(Services services)
    : settings_(services.settings),
      clock_(services.clock),
      personas_(std::move(services.personas)),
      journal_(std::move(services.journal)),
      channel_(std::move(services.messenger)),
      files_(services.settings, std::move(services.modelFolder), std::move(services.catalogue)),
      prompts_(services.settings, personas_, services.clock),
      sessions_(services.settings, services.clock),
      coachReachable_(services.coachReachable) {}

void LocalAiService::ensureDefaults() {
  if (settings_.valueOf(kContractBridgeEnabled).isAbsent()) settings_.setValue(kContractBridgeEnabled, true);
  if (settings_.valueOf(kModelProfile).isAbsent() || !files_.activeProfileSupport().supported)
    settings_.setValue(kModelProfile, kLocalModelProfiles.id(LocalModelProfile::qwenDefault));
  if (!lensRunsLocally(settings_)) return;
  if (settings_.valueOf(kPreferAppleIntelligence).isAbsent()) settings_.setValue(kPreferAppleIntelligence, true);
  if (settings_.valueOf(kOfflineAiEnabled).isAbsent()) settings_.setValue(kOfflineAiEnabled, true);
}

void LocalAiService::setOfflineAiEnabled(bool enabled) { settings_.setValue(kOfflineAiEnabled, enabled); }

Task<LocalAiRouting> LocalAiService::route(std::vector<TranscriptTurn> messages, QString latestUserText) {
  return routeWith(escalationReasons(messages, latestUserText));
}

Task<LocalAiRouting> LocalAiService::routeWith(QStringList escalations) {
  ensureDefaults();
  if (!lensRunsLocally(settings_)) co_return LocalAiRouting{LocalAiProvider::cloudFallback, kLensNotSupported};
  if (!readOfflineAiEnabled(settings_)) co_return LocalAiRouting{LocalAiProvider::cloudFallback, kOfflineAiDisabled};
  QStringList blocking = std::move(escalations);
  blocking.removeAll(kComplexityExceeded);
  // Where there is no Coach to hand a turn to, the models here take it with its reasons in their context, rather than
  // ending the conversation.
  if (!blocking.isEmpty() && coachReachable_)
    co_return LocalAiRouting{LocalAiProvider::cloudFallback, kEscalationPrefix + blocking.join('|')};
  if (preferAppleIntelligence(settings_)) {
    const AppleIntelligenceStatus status = co_await channel_.appleIntelligenceStatus();
    if (status.available && !status.simulated)
      co_return LocalAiRouting{LocalAiProvider::appleIntelligence, kAppleIntelligenceAvailable};
  }
  static_cast<void>(co_await files_.adoptCopiedModel());
  if (files_.readModelStatus().downloaded) co_return LocalAiRouting{LocalAiProvider::qwenLocal, kLocalModelReady};
  co_return LocalAiRouting{LocalAiProvider::cloudFallback, kNoLocalProvider};
}

Task<bool> LocalAiService::canAnswerLocally() {
  ensureDefaults();
  if (!lensRunsLocally(settings_) || !readOfflineAiEnabled(settings_)) co_return false;
  co_return (co_await route()).provider != LocalAiProvider::cloudFallback;
}

Task<Result<QString, LocalAiService::GenerationFailure>> LocalAiService::generate(
    JsonObject context, std::vector<TranscriptTurn> messages, std::optional<QString> modelPath,
    LocalAiProvider provider, QSet<QString> anchors, LocalModelChannel::PieceSink onPiece) {
  const Result<LocalGeneration, GenerationFailure> request =
      co_await requestFor(std::move(context), std::move(messages), std::move(modelPath), provider, std::move(anchors));
  if (!request) co_return request.error();
  co_return co_await write(*request, std::move(onPiece));
}

Task<Result<LocalGeneration, LocalAiService::GenerationFailure>> LocalAiService::requestFor(
    JsonObject context, std::vector<TranscriptTurn> messages, std::optional<QString> modelPath,
    LocalAiProvider provider, QSet<QString> anchors) {
  if (provider == LocalAiProvider::qwenLocal && isBlank(modelPath.value_or(""))) co_return GenerationFailure::noText;
  LocalGeneration request{.provider = kLocalAiProviders.id(provider),
                          .modelPath = provider == LocalAiProvider::qwenLocal ? modelPath : std::nullopt};
  if (provider == LocalAiProvider::qwenLocal) {
    const Result<QString, GenerationFailure> prompt = co_await fittedPrompt(request, context, messages, anchors);
    if (!prompt) co_return prompt.error();
    request.prompt = *prompt;
  } else {
    request.prompt = LocalPromptBuilder::buildPrompt(context, messages, anchors);
  }
  co_return request;
}

Task<Result<QString, LocalAiService::GenerationFailure>> LocalAiService::write(LocalGeneration request,
                                                                               LocalModelChannel::PieceSink onPiece) {
  const Result<QString, ChannelError> text = co_await channel_.generate(std::move(request), std::move(onPiece));
  if (!text) {
    logLine("[coach] The model on this Mac wrote nothing: {} ({})", text.error().message, text.error().code);
    // A host that does not measure prompts refuses one too long only here.
    if (text.error().code == channels::local_llm::kPromptTooLong) co_return GenerationFailure::messageTooLong;
    co_return GenerationFailure::noText;
  }
  if (isBlank(*text)) co_return GenerationFailure::noText;
  co_return *text;
}

Task<Result<QString, LocalAiService::GenerationFailure>> LocalAiService::fittedPrompt(
    LocalGeneration request, JsonObject context, std::vector<TranscriptTurn> messages, const QSet<QString>& anchors) {
  const auto without = [&](int cuts) {
    JsonObject cutContext = context;
    std::vector<TranscriptTurn> cutMessages = messages;
    for (int i = 0; i < cuts; ++i) cutOnce(cutContext, cutMessages);
    return LocalPromptBuilder::buildPrompt(cutContext, cutMessages, anchors);
  };
  int parts = 0;
  {
    JsonObject cutContext = context;
    std::vector<TranscriptTurn> cutMessages = messages;
    while (cutOnce(cutContext, cutMessages)) ++parts;
  }
  const auto fits = [&](int cuts) {
    request.prompt = without(cuts);
    return promptFits(request);
  };

  Result<bool, GenerationFailure> fit = co_await fits(0);
  if (!fit) co_return fit.error();
  if (*fit) co_return request.prompt;
  fit = co_await fits(parts);
  if (!fit) co_return fit.error();
  if (!*fit) co_return GenerationFailure::messageTooLong;
  // The fewest cuts that fit, sought by halves: none is too few, all are enough.
  int least = 1;
  int most = parts;
  while (least < most) {
    const int middle = (least + most) / 2;
    fit = co_await fits(middle);
    if (!fit) co_return fit.error();
    if (*fit) {
      most = middle;
    } else {
      least = middle + 1;
    }
  }
  logLine("[coach] The prompt leaves out {} of its {} parts that may go, to fit the model's context", most, parts);
  co_return without(most);
}

Task<Result<bool, LocalAiService::GenerationFailure>> LocalAiService::promptFits(LocalGeneration request) {
  const auto measured = co_await channel_.measurePrompt(std::move(request));
  if (!measured) {
    logLine("[coach] The local model could not measure the prompt: {} ({})", measured.error().message,
            measured.error().code);
    co_return GenerationFailure::noText;
  }
  // A host that does not measure refuses a prompt too long.
  co_return !*measured || (*measured)->fits();
}

LocalAiService::Turn LocalAiService::turnFor(const QString& sessionId, const std::vector<TranscriptTurn>& messages,
                                             const QString& personaKey, const QString& latestUserText,
                                             const QStringList& reasons, const LocalAiRouting& decision) const {
  Turn turn;
  const QString key = trim(personaKey);
  const QString entrypoint = trim(sessionId);
  turn.persona = personas_(key);
  if (turn.persona && turn.persona->isStateful()) turn.session = sessions_.loadOrCreate(entrypoint, *turn.persona);

  const int complexity = complexityScore(latestUserText.toLower());
  const int userTurns = userTurnCount(messages);
  turn.local = prompts_.localContext({.complexityScore = complexity,
                                      .entrypoint = entrypoint,
                                      .escalationReasons = reasons,
                                      .latestUserText = latestUserText,
                                      .messages = messages,
                                      .conversationTurnCount = userTurns,
                                      .session = turn.session,
                                      .routingReason = decision.reason,
                                      .routingProvider = kLocalAiProviders.id(decision.provider),
                                      .riskScore = riskScore(reasons),
                                      .personaKey = key,
                                      .psychTemperature = psychTemperature(complexity, reasons, userTurns)});
  if (turn.persona) {
    for (const QString& line : turn.persona->conversationStates)
      if (!isBlank(line)) turn.anchors.insert(line);
    for (const BotStateDef& state : turn.persona->states)
      if (!isBlank(state.key)) turn.anchors.insert(state.key);
  }
  return turn;
}

Task<LocalAiService::Prepared> LocalAiService::prepare(QString sessionId, std::vector<TranscriptTurn> messages,
                                                       QString personaKey, QString latestUserText) {
  const QStringList reasons = escalationReasons(messages, latestUserText);
  Prepared prepared{.decision = co_await routeWith(reasons)};
  const LocalAiRouting& decision = prepared.decision;
  prepared.turn = turnFor(sessionId, messages, personaKey, latestUserText, reasons, decision);
  if (decision.provider == LocalAiProvider::cloudFallback) co_return prepared;
  LocalContext& local = prepared.turn.local;
  try {
    if (auto journal = journal_(latestUserText); journal && !journal->empty())
      local.map.set("journal_context", *std::move(journal));
  } catch (const std::exception& error) {
    logLine("[coach] The journal context could not be read: {}", error.what());
  }
  prepared.request = co_await requestFor(local.map, local.recentMessages, files_.readModelStatus().modelPath,
                                         decision.provider, prepared.turn.anchors);
  co_return prepared;
}

void LocalAiService::readAhead(QString sessionId, std::vector<TranscriptTurn> messages, QString personaKey,
                               QString draft) {
  // What an earlier draft would have had read is no longer what comes.
  readingAhead_.cancelAll();
  readingAhead_.start([this, sessionId = std::move(sessionId), messages = std::move(messages),
                       personaKey = std::move(personaKey), draft = trim(draft)]() -> Task<> {
    if (!draft.isEmpty()) {
      // The draft as the composer would send it, and the prompt that it would send.
      std::vector<TranscriptTurn> turns = messages;
      turns.push_back({kUserRole, draft});
      Prepared prepared = co_await prepare(sessionId, std::move(turns), personaKey, draft);
      if (prepared.decision.provider != LocalAiProvider::qwenLocal || !prepared.request) co_return;
      prepared.request->whole = true;
      draftReadAhead_ = true;
      channel_.readAhead(*prepared.request);
      co_return;
    }
    const LocalAiRouting decision = co_await routeWith(escalationReasons(messages, {}));
    const std::optional<QString> modelPath = files_.readModelStatus().modelPath;
    if (decision.provider != LocalAiProvider::qwenLocal || isBlank(modelPath.value_or(""))) co_return;
    // The next turn's prompt as far as it does not depend on what the user writes next: where those for two ways of
    // going on part.
    const auto promptFor = [&](const QString& text) {
      std::vector<TranscriptTurn> turns = messages;
      turns.push_back({kUserRole, text});
      const Turn turn = turnFor(sessionId, turns, personaKey, text, escalationReasons(turns, text), decision);
      return LocalPromptBuilder::buildPrompt(turn.local.map, turn.local.recentMessages, turn.anchors);
    };
    const QString one = promptFor("yes");
    const QString other = promptFor("no");
    const qsizetype known = std::ranges::mismatch(one, other).in1 - one.begin();
    if (known == 0) co_return;
    draftReadAhead_ = false;  // A draft's, if any, gives way to this one in the host.
    channel_.readAhead(
        {.provider = kLocalAiProviders.id(decision.provider), .modelPath = modelPath, .prompt = one.left(known)});
  });
}

void LocalAiService::stopReadingAhead() {
  readingAhead_.cancelAll();
  if (std::exchange(draftReadAhead_, false)) channel_.stopReadingAhead();
}

Task<> LocalAiService::generateWithFallback(QString sessionId, std::vector<TranscriptTurn> messages,
                                            std::function<void(const QString&)> sink, QString personaKey,
                                            QString latestUserText) {
  Prepared prepared =
      co_await prepare(std::move(sessionId), std::move(messages), std::move(personaKey), latestUserText);
  const LocalAiRouting& decision = prepared.decision;
  std::optional<CoachSession>& session = prepared.turn.session;
  const std::optional<BotPersona>& persona = prepared.turn.persona;

  Result<QString, GenerationFailure> text = GenerationFailure::noText;
  CleanedReplyStream shown(sink);
  if (decision.provider != LocalAiProvider::cloudFallback) {
    if (prepared.request) {
      text = co_await write(*prepared.request, [&shown](const QString& piece) { shown.add(piece); });
    } else {
      text = prepared.request.error();
    }
    // Once part of the reply is on screen, it stays the reply: the rest that did not come is not replaced.
    if (!text && shown.started()) {
      logLine("[coach] The model on this Mac stopped partway through its reply");
      text = shown.received();
    }
  }
  if (text && session && persona) {
    recordStateTurn(*session, clock_.now());
    advanceState(latestUserText, *session, *persona, clock_.now());
    if (!sessions_.save(*session)) logLine("[coach] The coach session could not be saved");
  }

  QString reply = text ? *text : QString();
  if (!text) {
    if (decision.isEscalation()) {
      reply = kEscalatedReply;
    } else {
      reply = text.error() == GenerationFailure::messageTooLong ? kTooLongReply : kFailedReply;
    }
    lastRouting_ =
        decision.isEscalation() ? decision : LocalAiRouting{LocalAiProvider::cloudFallback, kFallbackAfterFailure};
  } else {
    lastRouting_ = decision;
  }
  if (shown.started()) {
    shown.finish(reply);
    co_return;
  }
  const QStringList words = cleanModelOutput(reply).split(' ');
  for (qsizetype i = 0; i < words.size(); ++i) {
    sink(i == 0 ? words[i] : " " + words[i]);
    co_await pauseFor(clock_, kWordPause);
  }
}

}  // namespace tavi
