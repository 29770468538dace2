#include "app/screens/coach/coach_chat_screen.h"

#include "app/account/account_services.h"
#include "app/account/usage/screen_events.h"
#include "app/coach/local_ai_service.h"
#include "app/design/design.h"
#include "app/readings/patterns/check_ins/check_in_patterns.h"
#include "app/readings/patterns/check_ins/weekly_synthesis.h"
#include "app/screens/check_in/plan_line_editor.h"
#include "app/screens/coach/coach_views.h"
#include "app/screens/coach/plan_flow.h"
#include "app/screens/coach/reply_markdown.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/common/screen_services.h"
#include "app/screens/dashboard/cards/share_pattern_sheet.h"
#include "app/state/check_in_state.h"
#include "app/state/conversation_state.h"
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
    const std::optional<ShellIntent>& seed = widget().seed;
    conversation_.emplace(
        controller(),
        CoachConversationSetup{.onboardingLens = widget().useOnboardingLens,
                               .localAi = widget().localAi,
                               .conversationId = widget().conversationId,
                               .messages = widget().seededMessages,
                               .storedRows = widget().storedTurnRows,
                               .checkInId = widget().checkIn ? std::optional(widget().checkIn->id) : std::nullopt,
                               .seedLabel = labelOf(seed)},
        view());
    listen(*conversation_, [this] { setState(); });
    listen(composer_, [this] { conversation_->writing(composer_.text()); });
    trackPatternsSurfaced();
    if (seed) {
      activeSeed_ = seed;
      composer_.setText(promptText(*seed));
      if (widget().autoSendSeed) {
        afterFrame([this] { tasks().start(send()); });
      } else {
        afterFrame([this] { focus_.requestFocus(); });
      }
    }
    if (widget().inShell) afterFrame([this] { offerIntro(); });
    if (LocalAiService* local = widget().localAi) {
      tasks().start(conversation_->loadRunLocation());
      listen(local->files().downloadState(), [this, local] {
        if (local->files().downloadState().value().phase == OfflineModelDownloadPhase::completed)
          tasks().start(conversation_->loadRunLocation());
      });
    }
  }

  void dispose() override { *alive_ = false; }

  // What the conversation asks of this screen.
  CoachConversationView view() {
    return {.consentToSummary = [this](const JsonObject& pack) -> Task<std::optional<bool>> {
              co_return co_await showSummaryConsent(context(), pack);
            },
            .chooseWhatToKeep = [this](std::vector<OnboardingPersistenceAction> offered)
                -> Task<std::optional<CoachConversationView::KeepChoice>> {
              const auto chosen = co_await showSaveProposalsSheet(context(), std::move(offered));
              if (!chosen) co_return std::nullopt;
              co_return CoachConversationView::KeepChoice{*chosen, buildSaveRequestText(*chosen)};
            },
            .guidedReply = [this](const QString& text) { return guidedReply(text); },
            .tell = [this](const QString& text) { showSnackMessage(context(), text); },
            .took = [this] { composer_.clear(); },
            .giveBack =
                [this](const QString& text) {
                  if (trim(composer_.text()).isEmpty()) composer_.setText(text);
                },
            .offerCoach = [this](const QString& text) { offerCoach(text); },
            .grew = [this] { scrollToEnd(); },
            .saved = [this](const Result<>& stored) { reportIfFailed(context(), stored); }};
  }

  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    StateAreas& controller = this->controller();
    context.watch(controller.consents().switches);
    context.watch(controller.checkIns());
    context.watch(controller.conversations());
    const Widget main = chat().messages().empty() ? emptyState(theme) : messageList();
    return Column{.gap = 10, .cross = Cross::stretch}({
               when(widget().showHeader, header(theme)),
               main | expanded(),
               when(dayIntentOf(activeSeed_) != nullptr,
                    TextButton{.label = "Commit plan\u2026",
                               .icon = Icon::checkCircle,
                               .onPressed = [this] { tasks().start(commitPlanFromChat()); }} |
                        aligned(Alignment::left) | key("coach-commit-plan")),
               when(showFollowUps(), [&] { return followUps() | SnackBarFloor{}; }),
               when(chat().needsRunLocation(), [&] { return runLocationPanel() | SnackBarFloor{}; }),
               composerRow(theme),
           }) |
           padding(widget().inShell ? 24 : 0, widget().inShell ? 20 : 0) | maxWidth(kChatMaxWidth) |
           aligned(Alignment::top);
  }

  // The list and what the empty state offers.

  Widget messageList() {
    const int count = static_cast<int>(chat().messages().size()) + (chat().sending() ? 1 : 0);
    return LazyList{.count = count,
                    .builder = [this](Context&, int index) { return row(index); },
                    .estimatedExtent = 90,
                    .controller = &scroll_,
                    .padding = 16,
                    .stickToEnd = true} |
           key("coach-messages");
  }

  Widget row(int index) {
    const std::vector<CoachMessage>& messages = chat().messages();
    if (index >= static_cast<int>(messages.size())) return TypingIndicator{} | aligned(Alignment::left);
    const CoachMessage& message = messages[index];
    const auto openLink = [this](const QString& url) { openReplyLink(url); };
    if (message.isUser || chat().failed(index))
      return MessageBubble{.isUser = message.isUser, .text = message.text, .onOpenLink = openLink};
    return Column{.cross = Cross::stretch}({
        MessageBubble{.isUser = false, .text = message.text, .onOpenLink = openLink},
        footer(index),
    });
  }

  Widget footer(int index) {
    const CoachConversation& chat = this->chat();
    const auto route = chat.routeOf(index);
    const JsonObject* pack = chat.packOf(index);
    const bool last = index == static_cast<int>(chat.messages().size()) - 1;
    const std::optional<QString> question = chat.questionBefore(index);
    ReplyFooter footer{.route = route,
                       .packSent = pack != nullptr,
                       .helpful = chat.helpfulOf(index),
                       .onFeedback = [this, index](bool helpful) { conversation_->recordFeedback(index, helpful); }};
    if (pack) footer.onShowPack = [this, metadata = *pack] { showTurnPack(context(), metadata); };
    if (last && route == ChatTurnRoute::onDevice && !chat.sending() && question && chat.hasBackend()) {
      footer.onAskTheCoach = [this, text = *question] { tasks().start(askTheCoach(text)); };
    }
    if (last && route == ChatTurnRoute::cloud && chat.askCoach() && chat.canOfferStartWithCoach()) {
      footer.onStartWithCoach = [this] { startWithCoach(); };
    }
    return footer;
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
               CoachHistoryFooter{controller.conversations().conversationLogsByTime(), widget().onResumeConversation,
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
    const std::vector<CoachMessage>& messages = chat().messages();
    if (!activeSeed_ || planFlow_ || chat().sending() || messages.empty() || messages.back().isUser) return false;
    if (handOffTextsOf(*activeSeed_).replies.isEmpty()) return false;
    return std::ranges::count_if(messages, &CoachMessage::isUser) == 1;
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
               chat().stoppable()
                   ? Widget(IconButton{.icon = Icon::stop,
                                       .tooltip = "Stop",
                                       .onPressed = [this] { conversation_->stop(); },
                                       .color = theme.ink} |
                            Box{.color = theme.surfaceRaised, .radius = theme.radius.control} | key("coach-stop"))
                   : Widget(CoachComposer{&composer_, [this] { tasks().start(send()); }}),
           }) |
           padding({.bottom = theme.radius.mark}) | SnackBarFloor{};
  }

  // Where the chat runs.

  Widget runLocationPanel() {
    CoachConversation& chat = *conversation_;
    LocalModelFiles& files = chat.localAi()->files();
    // With nowhere to download it from, the model can only be copied in by hand.
    const bool downloadable = files.activeSpec().downloadable();
    return CoachRunLocationPanel{
        .download = &files.downloadState(),
        .onDownload = [this] { tasks().start(conversation_->downloadModel()); },
        .onUseCoach =
            [this] {
              conversation_->setAskCoach(true);
              focus_.requestFocus();
            },
        .onStartWithCoach = chat.canOfferStartWithCoach() ? Callback([this] { startWithCoach(); }) : nullptr,
        .coachReachable = chat.hasBackend(),
        .profileSupported = chat.profileSupported(),
        .unsupportedReason = chat.unsupportedReason(),
        .copiedModelPath = downloadable ? std::nullopt : std::optional(files.copiedModelPath()),
        .onCheckAgain = chat.checking() ? nullptr : Callback([this] { tasks().start(checkAgain()); })};
  }

  Task<> checkAgain() {
    if (co_await conversation_->checkAgain()) focus_.requestFocus();
  }

  void startWithCoach() {
    conversation_->startWithCoach();
    focus_.requestFocus();
  }

  void offerCoach(const QString& text) {
    showSnackBar(context(), {.message = "The Coach can take this one.",
                             .duration = kOfferCoachFor,
                             .actionLabel = "Ask the Coach",
                             .onAction = [this, alive = alive_, text] {
                               if (!*alive) return;
                               if (trim(composer_.text()).isEmpty()) composer_.setText(text);
                               conversation_->setAskCoach(true);
                               focus_.requestFocus();
                             }});
  }

  Task<> askTheCoach(QString question) {
    CoachConversation& chat = *conversation_;
    if (chat.sending()) co_return;
    const QString before = composer_.text();
    const bool askedBefore = chat.askCoach();
    const std::size_t count = chat.messages().size();
    composer_.setText(question);
    chat.setAskCoach(true);
    co_await send();
    if (chat.messages().size() == count) chat.setAskCoach(askedBefore);
    composer_.setText(before);
    setState();
  }

  Task<> send() { co_await conversation_->send(trim(composer_.text())); }

  // The plan, set or changed on this machine from fixed texts.

  std::optional<CoachConversationView::GuidedReply> guidedReply(const QString& text) {
    if (!planFlow_) {
      const DayIntent* day = dayIntentOf(activeSeed_);
      if (!day || !chat().messages().empty() || text != trim(promptText(*activeSeed_))) return std::nullopt;
      planFlow_ = PlanFlowState{.currentPlan = day->currentPlan, .watched = day->watched};
    }
    if (chat().messages().empty()) {
      planFlow_->step = PlanFlowStep::matters;
      return CoachConversationView::GuidedReply{planFlowOpening(*planFlow_)};
    }
    const PlanFlowReply reply = planFlowReply(*planFlow_, text);
    return CoachConversationView::GuidedReply{reply.text, reply.offerCoach};
  }

  Task<> commitPlanFromChat() {
    const DayIntent* day = dayIntentOf(activeSeed_);
    const bool hasPlan = day && day->currentPlan && !trim(*day->currentPlan).isEmpty();
    const QString initial = planFlow_ ? planFlow_->candidate.value_or("") : QString();
    const std::optional<QString> line =
        co_await showPlanLineEditor(context(), hasPlan ? QString("Changed via chat") : QString(), initial);
    if (line) showSnackBar(context(), {.message = "Plan committed: " + *line, .duration = kCommittedFor});
  }

  // The empty state's offers.

  void prefillComposer(const ShellIntent& intent) {
    activeSeed_ = intent;
    conversation_->setSeedLabel(labelOf(activeSeed_));
    composer_.setText(promptText(intent));
    setState();
    afterFrame([this] { focus_.requestFocus(); });
  }

  void react(bool useful) {
    if (patternReaction_) return;
    set(patternReaction_, useful);
    controller().account().usage.track(TelemetryEvent::insightReaction, {{"reaction", useful ? "useful" : "not_useful"},
                                                                         {"insight_type", "pattern"},
                                                                         {"surface", chat().surface()},
                                                                         {"is_first", true}});
  }

  void sharePattern(const QString& sentence) {
    tasks().start(showSharePatternSheet(context(), sentence, "pattern", chat().surface()));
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

  // Each pattern that the chat opens with is reported once, and only the first ever as the first.
  void trackPatternsSurfaced() {
    std::vector<const ShellIntent*> items;
    if (widget().seed) items.push_back(&*widget().seed);
    for (const ShellIntent& starter : widget().starters) items.push_back(&starter);
    StateAreas& controller = this->controller();
    for (const ShellIntent* item : items) {
      if (!std::holds_alternative<PatternIntent>(*item)) continue;
      trackInsightSurfaced(controller.account().usage, controller.account().settings,
                           {.type = "pattern", .surface = chat().surface()});
    }
  }

  static std::optional<QString> labelOf(const std::optional<ShellIntent>& seed) {
    return seed ? std::optional(handOffTextsOf(*seed).kindLabel) : std::nullopt;
  }

  StateAreas& controller() const { return TaviControllerScope::read(context()); }
  const CoachConversation& chat() const { return *conversation_; }

  TextController composer_;
  FocusHandle focus_;
  ScrollController scroll_;
  std::optional<ShellIntent> activeSeed_;
  std::optional<PlanFlowState> planFlow_;
  std::optional<bool> patternReaction_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::optional<CoachConversation> conversation_;  // Last, so that its turns end before what they use.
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
    rows = controller.conversations().storedTurnRows(*conversationId);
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
  if (controller.conversations().yesterdayUnreviewed()) starters.emplace_back(YesterdayIntent{});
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
