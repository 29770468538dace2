#include "app/coach/coach_conversation.h"

#include "app/account/account_services.h"
#include "app/coach/context_pack.h"
#include "app/coach/local_ai_service.h"
#include "app/coach/reply_shaper.h"
#include "app/state/conversation_state.h"
#include "app/state/state_areas.h"
#include "app/studies/consent_services.h"
#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr char kNoResponse[] = "(No response.)";
constexpr char kNoLocalAnswer[] = "(The on-device model had no answer for this one.)";
constexpr char kCoachUnreachable[] =
    "Can't reach the Coach right now. Your message is still here. Try again in a minute.";
constexpr char kChooseFirst[] = "Choose where this chat runs first: on this Mac, or the Coach in the cloud.";
constexpr char kDownloadFirst[] =
    "Set up the on-device model first: the Coach isn\u2019t available in this copy of Tavi.";
constexpr char kStillNoModel[] = "The model is in place, but this Mac still can\u2019t answer with it.";
constexpr char kSaveUnclear[] = "Couldn't tell whether that saved. Nothing was lost. The Coach can offer again.";
constexpr char kChoiceNotStored[] = "Couldn't store that choice.";
// How long the user stops writing before the model reads what they wrote: a pause between words, not a keystroke's.
constexpr Duration kDraftPause = 300ms;

ChatSource chatPurpose(bool onboardingLens) {
  return onboardingLens ? ChatSource{"OstelOnboarding", "mobile-app"} : ChatSource{"Ostel", "mobile-app"};
}

template <class Hook, class... Args>
void call(const Hook& hook, Args&&... args) {
  if (hook) hook(std::forward<Args>(args)...);
}

}  // namespace

CoachConversation::CoachConversation(StateAreas& controller, CoachConversationSetup setup, CoachConversationView view)
    : controller_(controller),
      localAi_(setup.localAi),
      view_(std::move(view)),
      onboardingLens_(setup.onboardingLens),
      checkInId_(std::move(setup.checkInId)),
      seedLabel_(std::move(setup.seedLabel)),
      messages_(std::move(setup.messages)),
      draftPause_(controller.clock()),
      ids_(setup.conversationId && !isBlank(*setup.conversationId) ? std::optional(trim(*setup.conversationId))
                                                                   : std::nullopt),
      startedAt_(controller.clock().now()) {
  for (const auto& [index, row] : setup.storedRows) {
    if (row.route) routeByTurn_[index] = *row.route;
    if (row.helpful) feedbackByTurn_[index] = *row.helpful;
  }
  JsonObject properties{
      {"surface", surface()}, {"from_checkin", checkInId_.has_value()}, {"seeded", seedLabel_.has_value()}};
  if (seedLabel_) properties.append("seed_source", *seedLabel_);
  controller_.account().usage.track(TelemetryEvent::reflectOpened, properties);
}

void CoachConversation::stop() {
  if (stop_) stop_->resolve();
}

std::optional<ChatTurnRoute> CoachConversation::routeOf(int index) const { return valueAt(routeByTurn_, index); }

const JsonObject* CoachConversation::packOf(int index) const {
  const auto found = packByTurn_.find(index);
  return found == packByTurn_.end() ? nullptr : &found->second;
}

std::optional<bool> CoachConversation::helpfulOf(int index) const { return valueAt(feedbackByTurn_, index); }

std::optional<QString> CoachConversation::questionBefore(int index) const {
  for (int i = index - 1; i >= 0; --i) {
    if (messages_[i].isUser) return messages_[i].text;
  }
  return std::nullopt;
}

QString CoachConversation::surface() const { return checkInId_ ? "full_dialog" : "shell"; }

// Where the conversation runs.

bool CoachConversation::hasBackend() const { return controller_.account().apiClient.hasBackend(); }

bool CoachConversation::cloudCoachAvailable() const {
  return localAi_ && hasBackend() && controller_.consents().switches.cloudCoachGranted();
}

bool CoachConversation::preferCoach() const {
  const bool startsWithCoach = controller_.account().settings.valueOf(kChatStartsWithCoach).as<bool>().value_or(false);
  return localAi_ && startsWithCoach && cloudCoachAvailable();
}

bool CoachConversation::canOfferStartWithCoach() const {
  return cloudCoachAvailable() &&
         !controller_.account().settings.valueOf(kChatStartsWithCoach).as<bool>().value_or(false);
}

bool CoachConversation::needsRunLocation() const {
  return localAi_ && localReady_ == false && !askCoach_ && !preferCoach();
}

void CoachConversation::setAskCoach(bool ask) {
  askCoach_ = ask;
  notifyListeners();
}

void CoachConversation::startWithCoach() {
  if (!localAi_) return;
  controller_.account().settings.setValue(kChatStartsWithCoach, true);
  setAskCoach(true);
}

Task<bool> CoachConversation::loadRunLocation() {
  if (!localAi_) co_return false;
  const bool ok = co_await localAi_->canAnswerLocally();
  if (!ok) {
    const ModelProfileSupport support = localAi_->files().activeProfileSupport();
    profileSupported_ = support.supported;
    unsupportedReason_ = support.reason;
  }
  localReady_ = ok;
  notifyListeners();
  readAhead();
  co_return ok;
}

Task<bool> CoachConversation::checkAgain() {
  checking_ = true;
  notifyListeners();
  localAi_->setOfflineAiEnabled(true);
  const Result<> copied = co_await localAi_->files().adoptCopiedModel();
  const bool ready = co_await loadRunLocation();
  checking_ = false;
  notifyListeners();
  if (!ready) call(view_.tell, copied ? QString(kStillNoModel) : copied.error().message);
  co_return ready;
}

Task<> CoachConversation::downloadModel() {
  localAi_->setOfflineAiEnabled(true);
  const Result<> downloaded = co_await localAi_->files().downloadOfflineModel();
  if (!downloaded) call(view_.tell, downloaded.error().message);
}

// One turn.

Task<> CoachConversation::send(QString text) {
  if (text.isEmpty() || sending_) co_return;
  if (localAi_ && !askCoach_ && !preferCoach()) {
    // Asked again while it cannot, for a model may have been put in place since.
    if (localReady_ != true) co_await loadRunLocation();
    if (localReady_ != true) {
      call(view_.tell, hasBackend() ? QString(kChooseFirst) : kDownloadFirst);
      co_return;
    }
    trackSent("local", "on_device");
    if (view_.guidedReply) {
      if (const std::optional<CoachConversationView::GuidedReply> reply = view_.guidedReply(text))
        co_return answerHere(text, *reply);
    }
    co_return co_await runLocalTurn(text);
  }
  SharingSwitches& switches = controller_.consents().switches;
  std::optional<JsonObject> pack = buildContextPack(controller_, switches.reflectionsShared());
  if (pack && !switches.cloudCoachGranted()) {
    const std::optional<bool> allowed =
        view_.consentToSummary ? co_await view_.consentToSummary(*pack) : std::optional<bool>();
    if (!allowed) co_return;
    if (*allowed) {
      if (!switches.grantCloudCoach()) call(view_.tell, kChoiceNotStored);
    } else {
      pack.reset();
    }
  }
  std::optional<JsonObject> metadata;
  if (pack) metadata = contextPackMetadata(controller_, *std::move(pack));
  trackSent("cloud", "cloud_coach");
  appendUser(text);
  co_await cloudTurn(std::move(metadata), std::nullopt);
  co_await offerSaveProposals();
}

Task<CoachConversation::Streamed> CoachConversation::stream(std::function<Task<>(Pieces pieces)> work) {
  Streamed streamed;
  ReplyShaper shaper([this, &streamed](const QString& piece) { appendPiece(streamed.reply, piece); });
  // A stopped turn ends its work and keeps what it had written, as one that ended there.
  const Promise<> over;
  stop_ = over;
  notifyListeners();
  {
    TaskScope turn;
    turn.start([&]() -> Task<> {
      co_await work([&shaper](const QString& piece) { shaper.add(piece); });
      streamed.stopped = false;
      over.resolve();
    });
    co_await over.future();
  }
  stop_.reset();
  shaper.flush();
  co_return streamed;
}

Task<> CoachConversation::cloudTurn(std::optional<JsonObject> metadata, std::optional<JsonObject> action) {
  const int asked = static_cast<int>(messages_.size()) - 1;
  const std::vector<TranscriptTurn> history = conversation();
  if (!ids_.identity()) ids_.setIdentity(co_await createConversationIdentity(controller_.account().session));
  ChatService chat(controller_.account(), chatPurpose(onboardingLens_));
  ChatResult result;
  const Streamed streamed = co_await stream([&](Pieces pieces) -> Task<> {
    const ChatCallbacks callbacks{
        .onDelta = std::move(pieces),
        .onConversationId = [this](const QString& id) { ids_.adopt(id); },
        .onReceipt =
            [this](const OnboardingPersistenceReceipt& receipt) {
              const QString notice =
                  persistedNotice(static_cast<int>(receipt.created.size()), static_cast<int>(receipt.skipped.size()));
              if (!notice.isEmpty()) call(view_.tell, notice);
            },
        .onProposals = [this](const OnboardingPersistenceProposals& proposals) { pendingProposals_ = proposals; }};
    result = co_await chat.postChatResponses(
        {.messages = history, .identity = *ids_.identity(), .metadata = metadata, .action = action}, callbacks);
  });
  if (result) {
    if (!streamed.reply) {
      appendReply(kNoResponse);
    } else {
      routeByTurn_[*streamed.reply] = ChatTurnRoute::cloud;
      if (metadata) packByTurn_[*streamed.reply] = *metadata;
    }
    saveConversation();
  } else {
    if (!streamed.reply) {
      appendReply(kCoachUnreachable);
      keepForRetry(asked, !action);
    }
    const bool server = result.error().kind == ChatFailure::Kind::server;
    call(view_.tell, action && !server ? QString(kSaveUnclear) : result.error().userText());
  }
  finishTurn();
}

Task<> CoachConversation::runLocalTurn(QString text) {
  appendUser(text);
  const ChatSource source = chatPurpose(onboardingLens_);
  const Streamed streamed = co_await stream([&](Pieces pieces) -> Task<> {
    co_await localAi_->generateWithFallback(source.entrypoint, conversation(), std::move(pieces), source.purpose, text);
  });
  const std::optional<LocalAiRouting>& routing = localAi_->lastRouting();
  if (streamed.stopped) {
    if (!streamed.reply) appendReply(kNoResponse);
    saveConversation();
  } else if (!streamed.reply) {
    const bool needsRecord = routing && routing->reason.contains(routing_reason::kRecordAnalysis);
    appendReply(needsRecord ? LocalAiService::kEscalatedReply : kNoLocalAnswer);
    keepForRetry(static_cast<int>(messages_.size()) - 2, true);
    offerCoach(text);
  } else {
    if (routing && routing->provider != LocalAiProvider::cloudFallback) {
      routeByTurn_[*streamed.reply] = ChatTurnRoute::onDevice;
    } else {
      offerCoach(text);
    }
    saveConversation();
  }
  finishTurn();
  readAhead();
}

void CoachConversation::writing(QString draft) {
  if (isBlank(draft)) draft.clear();
  if (draft == draft_) return;
  draft_ = std::move(draft);
  // What the model reads of the last draft's prompt from here on would be read in vain, unless it was sent.
  if (localAi_ && !sending_) localAi_->stopReadingAhead();
  draftPause_.once(kDraftPause, [this] { readAhead(); });
}

void CoachConversation::readAhead() {
  if (!localAi_ || localReady_ != true || askCoach_ || preferCoach() || sending_ || stop_) return;
  const ChatSource source = chatPurpose(onboardingLens_);
  localAi_->readAhead(source.entrypoint, conversation(), source.purpose, draft_);
}

void CoachConversation::answerHere(const QString& text, const CoachConversationView::GuidedReply& reply) {
  messages_.push_back({true, text});
  call(view_.took);
  messages_.push_back({false, reply.text});
  routeByTurn_[static_cast<int>(messages_.size()) - 1] = ChatTurnRoute::onDevice;
  notifyListeners();
  if (reply.offerCoach) offerCoach(text);
  saveConversation();
  call(view_.grew);
}

Task<> CoachConversation::offerSaveProposals() {
  const std::optional<OnboardingPersistenceProposals> proposals = std::exchange(pendingProposals_, std::nullopt);
  if (!proposals || proposals->actions.empty() || !view_.chooseWhatToKeep) co_return;
  const std::optional<CoachConversationView::KeepChoice> chosen = co_await view_.chooseWhatToKeep(proposals->actions);
  if (!chosen || chosen->actions.empty()) co_return;
  QStringList ids;
  for (const OnboardingPersistenceAction action : chosen->actions) ids.append(kOnboardingPersistenceActions.id(action));
  const std::optional<JsonObject> confirmation = confirmationAction(ids);
  if (!confirmation || !ids_.identity() || sending_) co_return;
  appendUser(chosen->said);
  co_await cloudTurn(std::nullopt, confirmation);
}

void CoachConversation::appendUser(const QString& text) {
  messages_.push_back({true, text});
  // Before the composer empties, so that the model goes on reading what it read ahead of the message.
  sending_ = true;
  call(view_.took);
  notifyListeners();
  call(view_.grew);
}

// A piece of the reply: the first starts the reply's message, the others lengthen it.
void CoachConversation::appendPiece(std::optional<int>& replyIndex, const QString& piece) {
  sending_ = false;
  if (!replyIndex) {
    replyIndex = static_cast<int>(messages_.size());
    messages_.push_back({false, piece});
  } else {
    messages_[*replyIndex] = {false, messages_[*replyIndex].text + piece};
  }
  notifyListeners();
  call(view_.grew);
}

void CoachConversation::appendReply(const QString& text) {
  messages_.push_back({false, text});
  notifyListeners();
}

void CoachConversation::keepForRetry(int asked, bool refill) {
  for (int index = asked; index < static_cast<int>(messages_.size()); ++index) failed_.insert(index);
  if (refill) call(view_.giveBack, messages_[asked].text);
  notifyListeners();
}

void CoachConversation::offerCoach(const QString& text) {
  call(view_.giveBack, text);
  notifyListeners();
  if (hasBackend()) call(view_.offerCoach, text);
}

void CoachConversation::finishTurn() {
  sending_ = false;
  notifyListeners();
  call(view_.grew);
}

std::vector<TranscriptTurn> CoachConversation::conversation() const {
  std::vector<TranscriptTurn> turns;
  for (int index = 0; index < static_cast<int>(messages_.size()); ++index) {
    if (!failed_.contains(index)) turns.push_back({messages_[index].role(), messages_[index].text});
  }
  return turns;
}

// Saving and feedback.

void CoachConversation::saveConversation() {
  const DateTime now = controller_.clock().now();
  const QString id = ids_.storageId(now);
  // Failed turns are left out, and the rows follow the messages that are kept.
  std::map<int, int> keptIndex;
  for (int index = 0; index < static_cast<int>(messages_.size()); ++index) {
    if (!failed_.contains(index)) keptIndex.emplace(index, static_cast<int>(keptIndex.size()));
  }
  TurnFeedbackByIndex rows;
  for (const auto& [index, route] : routeByTurn_)
    if (keptIndex.contains(index)) rows[keptIndex.at(index)].route = route;
  for (const auto& [index, helpful] : feedbackByTurn_)
    if (keptIndex.contains(index)) rows[keptIndex.at(index)].helpful = helpful;
  const Result<> stored =
      controller_.conversations().recordCoachConversation(id, conversation(), rows, startedAt_, checkInId_);
  if (stored) {
    ids_.markSaved(now);
    savedId_ = id;
  }
  call(view_.saved, stored);
}

void CoachConversation::recordFeedback(int index, bool helpful) {
  feedbackByTurn_[index] = helpful;
  notifyListeners();
  const QString id = ids_.identity() ? ids_.identity()->conversationId : savedId_.value_or("");
  JsonObject properties{{"conversation_id", id}, {"helpful", helpful}};
  if (seedLabel_) properties.set("seed_source", *seedLabel_);
  controller_.account().usage.track(TelemetryEvent::chatFeedback, properties);
  saveConversation();
}

void CoachConversation::trackSent(const QString& mode, const QString& provider) {
  const auto turnIndex = std::ranges::count_if(messages_, &CoachMessage::isUser);
  controller_.account().usage.track(TelemetryEvent::chatMessageSent, {{"mode", mode},
                                                                      {"provider", provider},
                                                                      {"flow_type", checkInId_ ? "reflection" : "chat"},
                                                                      {"surface", "shell"},
                                                                      {"turn_index", static_cast<int>(turnIndex)}});
}

QString persistedNotice(int created, int existing) {
  QStringList parts;
  if (created == 1) parts.append("Saved.");
  if (created > 1) parts.append(fmt("Saved {}.", created));
  if (existing == 1) parts.append("One was already there.");
  if (existing > 1) parts.append(fmt("{} were already there.", existing));
  return parts.join(" ");
}

}  // namespace tavi
