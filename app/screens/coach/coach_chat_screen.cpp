#include "app/screens/coach/coach_chat_screen.h"

#include <set>

#include "app/account/account_services.h"
#include "app/account/usage/screen_events.h"
#include "app/coach/chat_service.h"
#include "app/coach/context_pack.h"
#include "app/coach/local_ai_service.h"
#include "app/coach/reply_shaper.h"
#include "app/design/design.h"
#include "app/screens/check_in/plan_line_editor.h"
#include "app/screens/coach/coach_views.h"
#include "app/screens/coach/plan_flow.h"
#include "app/screens/coach/reply_markdown.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/common/screen_services.h"
#include "app/screens/dashboard/cards/share_pattern_sheet.h"
#include "app/state/check_in_state.h"
#include "app/state/dashboard_state.h"
#include "app/state/notice_state.h"
#include "app/state/plan_state.h"
#include "app/state/readings.h"
#include "app/state/settings_state.h"
#include "app/state/state_areas.h"
#include "app/store/work_record_repository.h"
#include "app/studies/consent_services.h"
#include "base/clock.h"
#include "platform/launcher.h"

namespace tavi {
namespace {

constexpr int kStarterLimit = 3;
// Lines of a wide window's whole width would be too long to read.
constexpr double kChatMaxWidth = 960;
constexpr Duration kOfferCoachFor = 8s;
constexpr Duration kCommittedFor = 4s;

constexpr char kNoResponse[] = "(No response.)";
constexpr char kCoachUnreachable[] =
    "Can't reach the Coach right now. Your message is still here. Try again in a minute.";
constexpr char kChooseFirst[] = "Choose where this chat runs first: on this Mac, or the Coach in the cloud.";
constexpr char kDownloadFirst[] =
    "Set up the on-device model first: the Coach isn\u2019t available in this copy of Tavi.";
constexpr char kStillNoModel[] = "The model is in place, but this Mac still can\u2019t answer with it.";
constexpr char kSaveUnclear[] = "Couldn't tell whether that saved. Nothing was lost. The Coach can offer again.";

ChatSource chatPurpose(bool onboardingLens) {
  return onboardingLens ? ChatSource{"OstelOnboarding", "mobile-app"} : ChatSource{"Ostel", "mobile-app"};
}

std::optional<ChatTurnRoute> routeOf(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  if (*text == "on_device" || *text == "on_this_mac") return ChatTurnRoute::onDevice;
  if (*text == "cloud") return ChatTurnRoute::cloud;
  return std::nullopt;
}

const DayIntent* dayIntentOf(const std::optional<ShellIntent>& seed) {
  return seed ? std::get_if<DayIntent>(&*seed) : nullptr;
}

Widget header(const Theme& theme) {
  return Column{.gap = 4}({
             Heading{"Conversation", theme.text.titleLarge.withWeight(600)},
             Text{"Grounded in your starting model and journal",
                  {.size = theme.type.compactBody, .color = theme.inkSecondary}},
         }) |
         padding({.bottom = 16});
}

class CoachChatScreenState final : public State<CoachChatScreen> {
  void init() override {
    listen(focus_, [this] { setState(); });
    messages_ = widget().seededMessages;
    for (const auto& [index, row] : widget().storedTurnRows) {
      if (const auto route = routeOf(row.route)) routeByTurn_[index] = *route;
      if (row.helpful) feedbackByTurn_[index] = *row.helpful;
    }
    ids_ = ConversationIds(widget().conversationId && !isBlank(*widget().conversationId)
                               ? std::optional(trim(*widget().conversationId))
                               : std::nullopt);
    startedAt_ = controller().clock().now();
    trackOpened();
    trackPatternsSurfaced();
    if (widget().seed) {
      activeSeed_ = widget().seed;
      composer_.setText(promptText(*widget().seed));
      if (widget().autoSendSeed) {
        afterFrame([this] { tasks().start(send()); });
      } else {
        afterFrame([this] { focus_.requestFocus(); });
      }
    }
    if (widget().inShell) afterFrame([this] { offerIntro(); });
    if (LocalAiService* local = localAi()) {
      tasks().start(loadRunLocation());
      listen(local->files().downloadState(), [this] {
        if (localAi()->files().downloadState().value().phase == OfflineModelDownloadPhase::completed)
          tasks().start(loadRunLocation());
      });
    }
  }

  void dispose() override { *alive_ = false; }

  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    StateAreas& controller = this->controller();
    context.watch(controller.consents().switches);
    context.watch(controller.checkIns());
    const Widget main = messages_.empty() ? emptyState(theme) : messageList();
    return Column{.gap = 10, .cross = Cross::stretch}({
               when(widget().showHeader, header(theme)),
               main | expanded(),
               when(dayIntentOf(activeSeed_) != nullptr,
                    TextButton{.label = "Commit plan\u2026",
                               .icon = Icon::checkCircle,
                               .onPressed = [this] { tasks().start(commitPlanFromChat()); }} |
                        aligned(Alignment::left) | key("coach-commit-plan")),
               when(showFollowUps(), [&] { return followUps() | SnackBarFloor{}; }),
               when(showsRunLocationPanel(), [&] { return runLocationPanel() | SnackBarFloor{}; }),
               composerRow(theme),
           }) |
           padding(widget().inShell ? 24 : 0, widget().inShell ? 20 : 0) | maxWidth(kChatMaxWidth) |
           aligned(Alignment::top);
  }

  // The list and what the empty state offers.

  Widget messageList() {
    const int count = static_cast<int>(messages_.size()) + (sending_ ? 1 : 0);
    return LazyList{.count = count,
                    .builder = [this](Context&, int index) { return row(index); },
                    .estimatedExtent = 90,
                    .controller = &scroll_,
                    .padding = 16,
                    .stickToEnd = true} |
           key("coach-messages");
  }

  Widget row(int index) {
    if (index >= static_cast<int>(messages_.size())) return TypingIndicator{} | aligned(Alignment::left);
    const CoachMessage& message = messages_[index];
    const auto openLink = [this](const QString& url) { openReplyLink(url); };
    if (message.isUser || failed_.contains(index))
      return MessageBubble{.isUser = message.isUser, .text = message.text, .onOpenLink = openLink};
    return Column{.cross = Cross::stretch}({
        MessageBubble{.isUser = false, .text = message.text, .onOpenLink = openLink},
        footer(index),
    });
  }

  Widget footer(int index) {
    const auto route = lookup(routeByTurn_, index);
    const auto pack = packByTurn_.find(index);
    const bool last = index == static_cast<int>(messages_.size()) - 1;
    const std::optional<QString> question = questionBefore(index);
    ReplyFooter footer{.route = route,
                       .packSent = pack != packByTurn_.end(),
                       .helpful = lookup(feedbackByTurn_, index),
                       .onFeedback = [this, index](bool helpful) { recordFeedback(index, helpful); }};
    if (pack != packByTurn_.end()) {
      footer.onShowPack = [this, metadata = pack->second] { showTurnPack(context(), metadata); };
    }
    if (last && route == ChatTurnRoute::onDevice && !sending_ && question && hasBackend()) {
      footer.onAskTheCoach = [this, text = *question] { tasks().start(askTheCoach(text)); };
    }
    if (last && route == ChatTurnRoute::cloud && askCoach_ && canOfferStartWithCoach()) {
      footer.onStartWithCoach = [this] { tasks().start(startWithCoach()); };
    }
    return footer;
  }

  std::optional<QString> questionBefore(int index) const {
    for (int i = index - 1; i >= 0; --i) {
      if (messages_[i].isUser) return messages_[i].text;
    }
    return std::nullopt;
  }

  Widget emptyState(const Theme& theme) {
    StateAreas& controller = this->controller();
    Widgets chips;
    Widgets cards;
    for (const ShellIntent& starter : widget().starters) {
      if (const auto* pattern = std::get_if<PatternIntent>(&starter)) {
        cards.push_back(CoachPatternCard{.intent = *pattern,
                                         .reaction = patternReaction_,
                                         .onReact = [this](bool useful) { react(useful); },
                                         .onShare = [this, sentence = pattern->said] { sharePattern(sentence); },
                                         .onAsk = [this, starter] { prefillComposer(starter); }});
      } else {
        chips.push_back(TonalButton{.label = handOffTextsOf(starter).label,
                                    .icon = Icon::sparkles,
                                    .onPressed = [this, starter] { prefillComposer(starter); },
                                    .compact = true});
      }
    }
    const bool offers = !chips.empty() || !cards.empty();
    return Column{.gap = 12}({
               Text{"Ask about your week, or what to try next.", {.size = theme.type.lead, .color = theme.ink}},
               CoachHistoryFooter{controller.checkIns().conversationLogsByTime(), widget().onResumeConversation,
                                  widget().onOpenTimeline},
               when(offers,
                    [&] {
                      return Column{.gap = 12}({
                                 when(!chips.empty(), [&] { return Wrap{.gap = 8, .runGap = 8}(std::move(chips)); }),
                                 Column{.gap = 12}(std::move(cards)),
                             }) |
                             padding({.top = 16});
                    }),
           }) |
           padding(16) | ScrollView{} | key("coach-empty");
  }

  Widget followUps() {
    const QStringList replies = handOffTextsOf(*activeSeed_).replies;
    return Wrap{.gap = 8,
                .runGap = 8,
                .children = each(replies,
                                 [this](const QString& reply) {
                                   return OutlinedButton{.label = reply,
                                                         .onPressed =
                                                             [this, reply] {
                                                               composer_.setText(reply);
                                                               tasks().start(send());
                                                             },
                                                         .compact = true};
                                 })} |
           key("coach-follow-ups");
  }

  bool showFollowUps() const {
    if (!activeSeed_ || planFlow_ || sending_ || messages_.empty() || messages_.back().isUser) return false;
    if (handOffTextsOf(*activeSeed_).replies.isEmpty()) return false;
    return std::ranges::count_if(messages_, &CoachMessage::isUser) == 1;
  }

  Widget composerRow(const Theme& theme) {
    return Row{.gap = 8, .cross = Cross::end}({
               TextField{.controller = &composer_,
                         .name = "Message",
                         .hint = "Message Tavi\u2026",
                         .maxLines = 6,
                         .focus = &focus_,
                         .onSubmitted = [this] { tasks().start(send()); }} |
                   expanded() | key("coach-composer"),
               stopTurn_ ? Widget(IconButton{.icon = Icon::stop,
                                             .tooltip = "Stop",
                                             .onPressed = [this] { stopTurn_->resolve(); },
                                             .color = theme.ink} |
                                  Box{.color = theme.surfaceRaised, .radius = theme.radius.control} | key("coach-stop"))
                         : Widget(CoachComposer{&composer_, [this] { tasks().start(send()); }}),
           }) |
           padding({.bottom = theme.radius.mark}) | SnackBarFloor{};
  }

  // Where the chat runs.

  // Without a service to send to, no turn goes to the Coach: it could never answer.
  bool hasBackend() const { return controller().account().apiClient.hasBackend(); }
  bool cloudCoachAvailable() {
    return localAi() && hasBackend() && controller().consents().switches.cloudCoachGranted();
  }
  bool startsWithCoach() const {
    return controller().account().settings.valueOf(kChatStartsWithCoach).as<bool>().value_or(false);
  }
  bool preferCoach() { return localAi() && startsWithCoach() && cloudCoachAvailable(); }
  bool canOfferStartWithCoach() { return cloudCoachAvailable() && !startsWithCoach(); }

  bool showsRunLocationPanel() { return localAi() && localReady_ == false && !askCoach_ && !preferCoach(); }

  Widget runLocationPanel() {
    LocalModelFiles& files = localAi()->files();
    // With nowhere to download it from, the model can only be copied in by hand.
    const bool downloadable = files.activeSpec().downloadable();
    return CoachRunLocationPanel{
        .download = &files.downloadState(),
        .onDownload = [this] { tasks().start(downloadModel()); },
        .onUseCoach =
            [this] {
              set(askCoach_, true);
              focus_.requestFocus();
            },
        .onStartWithCoach = canOfferStartWithCoach() ? Callback([this] { tasks().start(startWithCoach()); }) : nullptr,
        .coachReachable = hasBackend(),
        .profileSupported = profileSupported_,
        .unsupportedReason = unsupportedReason_,
        .copiedModelPath = downloadable ? std::nullopt : std::optional(files.copiedModelPath()),
        .onCheckAgain = checking_ ? nullptr : Callback([this] { tasks().start(checkAgain()); })};
  }

  // Looks for a model copied in by hand, and says why none was taken.
  Task<> checkAgain() {
    LocalAiService* local = localAi();
    set(checking_, true);
    local->setOfflineAiEnabled(true);
    const Result<> copied = co_await local->files().adoptCopiedModel();
    const bool ready = co_await loadRunLocation();
    set(checking_, false);
    if (ready) {
      focus_.requestFocus();
    } else {
      showSnackMessage(context(), copied ? QString(kStillNoModel) : copied.error().message);
    }
  }

  Task<bool> loadRunLocation() {
    LocalAiService* local = localAi();
    if (!local) co_return false;
    const bool ok = co_await local->canAnswerLocally();
    if (!ok) {
      const ModelProfileSupport support = local->files().activeProfileSupport();
      profileSupported_ = support.supported;
      unsupportedReason_ = support.reason;
    }
    set(localReady_, ok);
    co_return ok;
  }

  // The download is awaited so that a failure is told, not lost.
  Task<> downloadModel() {
    LocalAiService* local = localAi();
    local->setOfflineAiEnabled(true);
    const Result<> downloaded = co_await local->files().downloadOfflineModel();
    if (!downloaded) showSnackMessage(context(), downloaded.error().message);
  }

  Task<> startWithCoach() {
    if (!localAi()) co_return;
    controller().account().settings.setValue(kChatStartsWithCoach, true);
    set(askCoach_, true);
    focus_.requestFocus();
  }

  void offerCoach(const QString& text) {
    if (trim(composer_.text()).isEmpty()) composer_.setText(text);
    setState();
    if (!hasBackend()) return;
    showSnackBar(context(), {.message = "The Coach can take this one.",
                             .duration = kOfferCoachFor,
                             .actionLabel = "Ask the Coach",
                             .onAction = [this, alive = alive_, text] {
                               if (!*alive) return;
                               askCoach_ = true;
                               if (trim(composer_.text()).isEmpty()) composer_.setText(text);
                               setState();
                               focus_.requestFocus();
                             }});
  }

  Task<> askTheCoach(QString question) {
    if (sending_) co_return;
    const QString before = composer_.text();
    const bool askedBefore = askCoach_;
    const std::size_t count = messages_.size();
    askCoach_ = true;
    composer_.setText(question);
    setState();
    co_await send();
    if (messages_.size() == count) askCoach_ = askedBefore;
    composer_.setText(before);
    setState();
  }

  // One turn.

  Task<> send() {
    const QString text = trim(composer_.text());
    if (text.isEmpty() || sending_) co_return;
    if (localAi() && !askCoach_ && !preferCoach()) {
      // Asked again while it cannot, for a model may have been put in place since.
      if (localReady_ != true) co_await loadRunLocation();
      if (localReady_ != true) {
        showSnackMessage(context(), hasBackend() ? QString(kChooseFirst) : kDownloadFirst);
        co_return;
      }
      trackSent("local", "on_device");
      if (startPlanFlowIfSeeded(text)) co_return runPlanFlowTurn(text);
      co_return co_await runLocalTurn(text);
    }
    StateAreas& controller = this->controller();
    SharingSwitches& switches = controller.consents().switches;
    std::optional<JsonObject> pack = buildContextPack(controller, switches.reflectionsShared());
    if (pack && !switches.cloudCoachGranted()) {
      const std::optional<bool> allowed = co_await showSummaryConsent(context(), *pack);
      if (!allowed) co_return;
      if (*allowed) {
        if (!switches.grantCloudCoach()) showSnackMessage(context(), "Couldn't store that choice.");
      } else {
        pack.reset();
      }
    }
    std::optional<JsonObject> metadata;
    if (pack) {
      metadata = JsonObject{{"source", "desktop-context-pack"},
                            {"consent", JsonObject{{"offDeviceProcessing", true},
                                                   {"scopes", switches.coachContextScopes()},
                                                   {"timestampUtc", controller.clock().now().toUtc().toIso()}}},
                            {"localContext", *pack}};
    }
    trackSent("cloud", "cloud_coach");
    appendUser(text);
    co_await cloudTurn(metadata, std::nullopt);
    co_await offerSaveProposals();
  }

  void appendUser(const QString& text) {
    messages_.push_back({true, text});
    composer_.clear();
    sending_ = true;
    setState();
    scrollToEnd();
  }

  // A piece of the reply: the first starts the reply's message, the others lengthen it.
  void appendPiece(std::optional<int>& replyIndex, const QString& piece) {
    sending_ = false;
    if (!replyIndex) {
      replyIndex = static_cast<int>(messages_.size());
      messages_.push_back({false, piece});
    } else {
      messages_[*replyIndex] = {false, messages_[*replyIndex].text + piece};
    }
    setState();
    scrollToEnd();
  }

  void appendReply(const QString& text) {
    messages_.push_back({false, text});
    setState();
  }

  Task<> cloudTurn(std::optional<JsonObject> metadata, std::optional<JsonObject> action) {
    StateAreas& controller = this->controller();
    const int asked = static_cast<int>(messages_.size()) - 1;
    const std::vector<TranscriptTurn> history = conversation();
    if (!ids_.identity()) ids_.setIdentity(co_await createConversationIdentity(controller.account().session));
    std::optional<int> replyIndex;
    ReplyShaper shaper([this, &replyIndex](const QString& piece) { appendPiece(replyIndex, piece); });
    ChatService chat(controller.account(), chatPurpose(widget().useOnboardingLens));
    const ChatCallbacks callbacks{
        .onDelta = [&shaper](const QString& delta) { shaper.add(delta); },
        .onConversationId = [this](const QString& id) { ids_.adopt(id); },
        .onReceipt =
            [this](const OnboardingPersistenceReceipt& receipt) {
              const QString notice =
                  persistedNotice(static_cast<int>(receipt.created.size()), static_cast<int>(receipt.skipped.size()));
              if (!notice.isEmpty()) showSnackMessage(context(), notice);
            },
        .onProposals = [this](const OnboardingPersistenceProposals& proposals) { pendingProposals_ = proposals; }};
    // A stopped turn ends its request and keeps what came, as a stream that ended there.
    const Promise<> over;
    set(stopTurn_, over);
    ChatResult result;
    {
      TaskScope turn;
      turn.start([&]() -> Task<> {
        result = co_await chat.postChatResponses(
            {.messages = history, .identity = *ids_.identity(), .metadata = metadata, .action = action}, callbacks);
        over.resolve();
      });
      co_await over.future();
    }
    stopTurn_.reset();
    shaper.flush();
    if (result) {
      if (!replyIndex) {
        appendReply(kNoResponse);
      } else {
        routeByTurn_[*replyIndex] = ChatTurnRoute::cloud;
        if (metadata) packByTurn_[*replyIndex] = *metadata;
      }
      saveConversation();
    } else {
      if (!replyIndex) {
        appendReply(kCoachUnreachable);
        keepForRetry(asked, !action);
      }
      showSnackMessage(context(), action ? (result.error().kind == ChatFailure::Kind::server ? result.error().userText()
                                                                                             : QString(kSaveUnclear))
                                         : result.error().userText());
    }
    set(sending_, false);
    scrollToEnd();
  }

  Task<> runLocalTurn(QString text) {
    appendUser(text);
    const ChatSource source = chatPurpose(widget().useOnboardingLens);
    std::optional<int> replyIndex;
    ReplyShaper shaper([this, &replyIndex](const QString& piece) { appendPiece(replyIndex, piece); });
    // A stopped turn ends the model's work and keeps what it had written, as one that ended there.
    const Promise<> over;
    set(stopTurn_, over);
    bool stopped = true;
    {
      TaskScope turn;
      turn.start([&]() -> Task<> {
        co_await localAi()->generateWithFallback(
            source.entrypoint, conversation(), [&shaper](const QString& piece) { shaper.add(piece); }, source.purpose,
            text);
        stopped = false;
        over.resolve();
      });
      co_await over.future();
    }
    stopTurn_.reset();
    shaper.flush();
    const std::optional<LocalAiRouting>& routing = localAi()->lastRouting();
    if (stopped) {
      if (!replyIndex) appendReply(kNoResponse);
      saveConversation();
    } else if (!replyIndex) {
      const bool needsRecord = routing && routing->reason.contains("record_analysis_request");
      appendReply(needsRecord ? "(That one needs your record read back, more than this Mac answers on its own. The "
                                "Coach can do it.)"
                              : "(The on-device model had no answer for this one.)");
      keepForRetry(static_cast<int>(messages_.size()) - 2, true);
      offerCoach(text);
    } else {
      if (routing && routing->provider != LocalAiProvider::cloudFallback) {
        routeByTurn_[*replyIndex] = ChatTurnRoute::onDevice;
      } else {
        offerCoach(text);
      }
      saveConversation();
    }
    set(sending_, false);
    scrollToEnd();
  }

  // A turn that failed before any reply stays in view while the conversation is open, and with `refill` its message
  // goes back into the composer to send again; it is neither sent with later turns nor kept.
  void keepForRetry(int asked, bool refill) {
    for (int index = asked; index < static_cast<int>(messages_.size()); ++index) failed_.insert(index);
    if (refill && trim(composer_.text()).isEmpty()) composer_.setText(messages_[asked].text);
    setState();
  }

  // The conversation as it is sent and kept.
  std::vector<TranscriptTurn> conversation() const {
    std::vector<TranscriptTurn> turns;
    for (int index = 0; index < static_cast<int>(messages_.size()); ++index) {
      if (!failed_.contains(index)) turns.push_back({messages_[index].role(), messages_[index].text});
    }
    return turns;
  }

  // The plan, set or changed on this machine from fixed texts.

  bool startPlanFlowIfSeeded(const QString& text) {
    if (planFlow_) return true;
    const DayIntent* day = dayIntentOf(activeSeed_);
    if (!day || !messages_.empty() || text != trim(promptText(*activeSeed_))) return false;
    planFlow_ = PlanFlowState{.currentPlan = day->currentPlan, .watched = day->watched};
    return true;
  }

  void runPlanFlowTurn(const QString& text) {
    if (!planFlow_) return;
    PlanFlowReply reply;
    if (messages_.empty()) {
      planFlow_->step = PlanFlowStep::matters;
      reply = {planFlowOpening(*planFlow_)};
    } else {
      reply = planFlowReply(*planFlow_, text);
    }
    messages_.push_back({true, text});
    composer_.clear();
    messages_.push_back({false, reply.text});
    routeByTurn_[static_cast<int>(messages_.size()) - 1] = ChatTurnRoute::onDevice;
    setState();
    if (reply.offerCoach) offerCoach(text);
    saveConversation();
    scrollToEnd();
  }

  Task<> commitPlanFromChat() {
    const DayIntent* day = dayIntentOf(activeSeed_);
    const bool hasPlan = day && day->currentPlan && !trim(*day->currentPlan).isEmpty();
    const QString initial = planFlow_ ? planFlow_->candidate.value_or("") : QString();
    const std::optional<QString> line =
        co_await showPlanLineEditor(context(), hasPlan ? QString("Changed via chat") : QString(), initial);
    if (line) showSnackBar(context(), {.message = "Plan committed: " + *line, .duration = kCommittedFor});
  }

  // What the Coach offered to keep.

  Task<> offerSaveProposals() {
    const std::optional<OnboardingPersistenceProposals> proposals = std::exchange(pendingProposals_, std::nullopt);
    if (!proposals || proposals->actions.empty()) co_return;
    const auto chosen = co_await showSaveProposalsSheet(context(), proposals->actions);
    if (!chosen || chosen->empty()) co_return;
    QStringList ids;
    for (const OnboardingPersistenceAction action : *chosen) ids.append(kOnboardingPersistenceActions.id(action));
    const std::optional<JsonObject> confirmation = confirmationAction(ids);
    if (!confirmation || !ids_.identity() || sending_) co_return;
    appendUser(buildSaveRequestText(*chosen));
    co_await cloudTurn(std::nullopt, confirmation);
  }

  // Saving and feedback.

  void saveConversation() {
    StateAreas& controller = this->controller();
    const DateTime now = controller.clock().now();
    const QString id = ids_.storageId(now);
    // Failed turns are left out, and the rows follow the messages that are kept.
    std::map<int, int> keptIndex;
    for (int index = 0; index < static_cast<int>(messages_.size()); ++index) {
      if (!failed_.contains(index)) keptIndex.emplace(index, static_cast<int>(keptIndex.size()));
    }
    TurnFeedbackByIndex rows;
    for (const auto& [index, route] : routeByTurn_)
      if (keptIndex.contains(index)) rows[keptIndex.at(index)].route = kChatTurnRoutes.id(route);
    for (const auto& [index, helpful] : feedbackByTurn_)
      if (keptIndex.contains(index)) rows[keptIndex.at(index)].helpful = helpful;
    const std::optional<QString> checkInId =
        widget().checkIn ? std::optional(widget().checkIn->id) : std::optional<QString>();
    const Result<> stored =
        controller.checkIns().recordCoachConversation(id, conversation(), rows, startedAt_, checkInId);
    if (stored) {
      ids_.markSaved(now);
      savedId_ = id;
    }
    reportIfFailed(context(), stored);
  }

  void recordFeedback(int index, bool helpful) {
    feedbackByTurn_[index] = helpful;
    setState();
    const QString id = ids_.identity() ? ids_.identity()->conversationId : savedId_.value_or("");
    controller().checkIns().chatFeedbackEvent(id, helpful, seedLabel());
    saveConversation();
  }

  // The empty state's offers.

  void prefillComposer(const ShellIntent& intent) {
    activeSeed_ = intent;
    composer_.setText(promptText(intent));
    setState();
    afterFrame([this] { focus_.requestFocus(); });
  }

  void react(bool useful) {
    if (patternReaction_) return;
    set(patternReaction_, useful);
    controller().account().usage.track(TelemetryEvent::insightReaction, {{"reaction", useful ? "useful" : "not_useful"},
                                                                         {"insight_type", "pattern"},
                                                                         {"surface", surface()},
                                                                         {"is_first", true}});
  }

  void sharePattern(const QString& sentence) {
    tasks().start(showSharePatternSheet(context(), sentence, "pattern", surface()));
  }

  void openReplyLink(const QString& url) {
    if (isWebLink(url)) static_cast<void>(ScreenServicesScope::of(context()).launcher.openUrl(url));
  }

  void offerIntro() {
    StateAreas& controller = this->controller();
    if (controller.settings().isOn(AppFlag::conversationIntroSeen)) return;
    // A failed write leaves the flag off, and the introduction shows again next time.
    talkToYourDataSection(context(), [&controller] {
      if (!controller.settings().isOn(AppFlag::conversationIntroSeen))
        static_cast<void>(controller.settings().set(AppFlag::conversationIntroSeen, true));
    });
  }

  void scrollToEnd() {
    afterFrame([this] {
      if (scroll_.isAttached()) scroll_.jumpTo(kUnbounded);
    });
  }

  // Usage events.

  QString surface() const { return widget().checkIn ? "full_dialog" : "shell"; }

  std::optional<QString> seedLabel() const {
    if (!activeSeed_) return std::nullopt;
    return handOffTextsOf(*activeSeed_).kindLabel;
  }

  void trackOpened() {
    JsonObject properties{
        {"surface", surface()}, {"from_checkin", widget().checkIn.has_value()}, {"seeded", widget().seed.has_value()}};
    if (widget().seed) properties.append("seed_source", handOffTextsOf(*widget().seed).kindLabel);
    controller().account().usage.track(TelemetryEvent::reflectOpened, properties);
  }

  void trackSent(const QString& mode, const QString& provider) {
    const auto turnIndex = std::ranges::count_if(messages_, &CoachMessage::isUser);
    controller().account().usage.track(TelemetryEvent::chatMessageSent,
                                       {{"mode", mode},
                                        {"provider", provider},
                                        {"flow_type", widget().checkIn ? "reflection" : "chat"},
                                        {"surface", "shell"},
                                        {"turn_index", static_cast<int>(turnIndex)}});
  }

  // Each pattern that the chat opens with is reported once, and only the first ever as the first.
  void trackPatternsSurfaced() {
    std::vector<const ShellIntent*> items;
    if (widget().seed) items.push_back(&*widget().seed);
    for (const ShellIntent& starter : widget().starters) items.push_back(&starter);
    StateAreas& controller = this->controller();
    for (const ShellIntent* item : items) {
      if (!std::holds_alternative<PatternIntent>(*item)) continue;
      trackInsightSurfaced(controller.account().usage, controller.account().settings,
                           {.type = "pattern", .surface = surface()});
    }
  }

  template <class Map>
  static std::optional<typename Map::mapped_type> lookup(const Map& map, int index) {
    const auto found = map.find(index);
    return found == map.end() ? std::nullopt : std::optional(found->second);
  }

  StateAreas& controller() const { return TaviControllerScope::read(context()); }
  LocalAiService* localAi() const { return widget().localAi; }

  std::vector<CoachMessage> messages_;
  TextController composer_;
  FocusHandle focus_;
  ScrollController scroll_;
  bool sending_ = false;
  std::optional<Promise<>> stopTurn_;  // While a turn of the Coach runs.
  bool askCoach_ = false;
  bool checking_ = false;  // A model copied in by hand is being looked for.
  std::map<int, JsonObject> packByTurn_;
  std::map<int, bool> feedbackByTurn_;
  std::map<int, ChatTurnRoute> routeByTurn_;
  std::set<int> failed_;  // Messages of turns that failed before any reply.
  std::optional<bool> localReady_;
  bool profileSupported_ = true;
  QString unsupportedReason_;
  std::optional<ShellIntent> activeSeed_;
  std::optional<PlanFlowState> planFlow_;
  ConversationIds ids_;
  std::optional<QString> savedId_;
  DateTime startedAt_;
  std::optional<OnboardingPersistenceProposals> pendingProposals_;
  std::optional<bool> patternReaction_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

CoachChatScreen CoachChatScreen::forCheckIn(const ReflectionHandoff& seed, LocalAiService* localAi) {
  return {.localAi = localAi,
          .seed = ShellIntent{seed},
          .autoSendSeed = true,
          .checkIn = seed.checkIn,
          .inShell = false,
          .showHeader = false};
}

StatePtr CoachChatScreen::createState() { return std::make_unique<CoachChatScreenState>(); }

Widget CoachPage::build(Context& context) const {
  StateAreas& controller = TaviControllerScope::read(context);
  std::vector<CoachMessage> seeded;
  TurnFeedbackByIndex rows;
  if (conversationId) {
    const auto turns = controller.repository().store().transcripts().readTranscript(*conversationId);
    if (turns) {
      for (const TranscriptTurn& turn : *turns) seeded.push_back({turn.role == kUserRole, turn.content});
    }
    rows = controller.checkIns().storedTurnRows(*conversationId);
  }
  const QString label = seed ? handOffTextsOf(*seed).kindLabel : QString("null");
  const QString keyText = "conversation-" + label + "-" + conversationId.value_or("null");
  return CoachChatScreen{.onResumeConversation = onResumeConversation,
                         .onOpenTimeline = onOpenTimeline,
                         .useOnboardingLens = useOnboardingLens,
                         .localAi = localAi,
                         .seed = seed,
                         .starters = coachStarters(controller),
                         .conversationId = conversationId,
                         .seededMessages = std::move(seeded),
                         .storedTurnRows = std::move(rows)} |
         key(keyText);
}

std::vector<ShellIntent> coachStarters(StateAreas& controller) {
  std::vector<ShellIntent> starters;
  if (controller.checkIns().yesterdayUnreviewed()) starters.emplace_back(YesterdayIntent{});
  const std::optional<WeeklySynthesis>& week = controller.readings().weeklySynthesis();
  if (week && week->checkInCount >= 3 && controller.notices().synthesisAskPending())
    starters.emplace_back(WeekIntent{*week});
  const std::optional<DashboardModel>& dashboard = controller.dashboard().dashboardModel(DashboardRange::week);
  if (dashboard && dashboard->nextMove && !controller.plans().moveResponseFor(dashboard->nextMove->id)) {
    const NextMove& move = *dashboard->nextMove;
    starters.emplace_back(MoveIntent{move.id, move.title, move.body});
  }
  const std::vector<PatternFinding>& patterns = controller.readings().checkInPatterns();
  if (!patterns.empty()) starters.emplace_back(PatternIntent{patterns.front().title, patterns.front().body});
  if (const std::optional<Notice> notice = controller.notices().workSignalNotice())
    starters.emplace_back(NoticeIntent{notice->body});
  if (starters.size() > kStarterLimit) starters.resize(kStarterLimit);
  return starters;
}

}  // namespace tavi
