#include "app/screens/coach/coach_views.h"

#include <QRandomGenerator>

#include "app/design/design.h"
#include "app/screens/coach/reply_markdown.h"
#include "app/screens/import_status/import_status_views.h"

namespace tavi {
namespace {

constexpr double kPackBoxWidth = 480;
constexpr double kPackBoxHeight = 420;
constexpr Duration kPhraseEvery = 2200ms;
constexpr Duration kPulse = 1400ms;
constexpr Duration kSendFade = 150ms;

constexpr const char* kIntroLines[] = {
    "Grounded in what Tavi already has: your check-ins, weekly syntheses, and tool demand. Nothing else.",
    "Conversations are kept on this device and appear on your Timeline \u2014 the quill resumes one.",
    "Suggested prompts wait in the composer for your edit. Nothing is ever sent for you.",
};

struct ProposalText {
  OnboardingPersistenceAction action;
  const char* title;
  const char* explanation;
};

constexpr ProposalText kProposalTexts[] = {
    {OnboardingPersistenceAction::createAssessment, "Where you're starting from",
     "A short note of where things stand now, to look back on."},
    {OnboardingPersistenceAction::createGoal, "What you're working towards", "The goal you talked through."},
    {OnboardingPersistenceAction::createPlan, "A plan to follow", "The steps you agreed on."},
    {OnboardingPersistenceAction::createRemedy, "Follow it over time", "A way to check in on it later."},
};

const ProposalText& proposalText(OnboardingPersistenceAction action) {
  for (const ProposalText& text : kProposalTexts) {
    if (text.action == action) return text;
  }
  return kProposalTexts[0];
}

Widget provenance(const Theme& theme, Icon icon, const QString& label, const QString& tip, Callback onTap) {
  const Widget content = Row{.gap = 4, .shrink = true}({
      Glyph{icon, 13, theme.inkTertiary},
      Text{label, {.size = theme.type.small, .color = theme.inkTertiary}},
  });
  const Widget shown = onTap ? content | Pressable{.onPressed = std::move(onTap), .label = label} : content;
  return shown | tooltip(tip) | key("reply-provenance");
}

class TypingIndicatorState final : public State<TypingIndicator> {
  void init() override {
    phrase_ = QRandomGenerator::global()->bounded(static_cast<int>(std::size(kThinkingPhrases)));
    ticks_.every(kPhraseEvery, [this] { set(phrase_, (phrase_ + 1) % static_cast<int>(std::size(kThinkingPhrases))); });
  }

  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    const QString text = QString(kThinkingPhrases[phrase_]) + " . . .";
    return Looping{.period = kPulse,
                   .thereAndBack = true,
                   .builder =
                       [text, &theme](double t) {
                         return Text{text, {.size = theme.type.compactBody, .color = theme.inkSecondary}} |
                                opacity(0.45 + 0.55 * t);
                       }} |
           padding(8) | announcedAs(text) | key("coach-thinking");
  }

  StateTimer ticks_{*this};
  int phrase_ = 0;
};

class CoachComposerState final : public State<CoachComposer> {
  void init() override {
    if (widget().composer) listen(*widget().composer, [this] { setState(); });
  }

  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    const bool active = widget().composer && !trim(widget().composer->text()).isEmpty();
    return AnimatedColor{.value = active ? theme.accentStrong : theme.surfaceRaised,
                         .duration = kSendFade,
                         .builder =
                             [&theme, active, onSend = widget().onSend](Color fill) {
                               return IconButton{.icon = Icon::send,
                                                 .tooltip = "Send",
                                                 .onPressed = onSend,
                                                 .color = active ? theme.onAccent : theme.inkTertiary} |
                                      Box{.color = fill, .radius = theme.radius.control};
                             }} |
           key("coach-send");
  }
};

}  // namespace

Widget MessageBubble::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const Widget body =
      isUser ? Widget(SelectableText{text, {.color = theme.ink}}) : Widget(ReplyMarkdown{text, onOpenLink});
  // As wide as its text, up to the most a bubble takes.
  const Widget bubble = body | intrinsicWidth() | padding(14, 10) |
                        Box{.color = isUser ? theme.accentSoft : theme.surface,
                            .radius = theme.radius.card,
                            .border = isUser ? std::optional<Border>() : Border{theme.lineFaint}} |
                        maxWidth(kBubbleMaxWidth);
  return bubble | aligned(isUser ? Alignment::right : Alignment::left) | padding(0, 6);
}

Widget ReplyFooter::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  Widgets items;
  if (route == ChatTurnRoute::onDevice) {
    items.push_back(
        provenance(theme, Icon::device, "On this Mac", "Answered by the on-device model. Nothing left this Mac.", {}));
  } else if (route == ChatTurnRoute::cloud && packSent) {
    items.push_back(provenance(theme, Icon::cloud, "Cloud \u00b7 pack sent",
                               "A journal summary was sent with this request. Tap to see exactly what.", onShowPack));
  } else if (route == ChatTurnRoute::cloud) {
    items.push_back(provenance(theme, Icon::cloud, "Cloud", "Answered by the Coach. No journal summary was sent.", {}));
  }
  items.push_back(IconButton{.icon = Icon::thumbsUp,
                             .tooltip = "Helpful",
                             .onPressed = std::bind_front(onFeedback, true),
                             .size = 14,
                             .padding = 5,
                             .color = helpful == true ? theme.accent : theme.inkTertiary,
                             .filled = helpful == true,
                             .checked = helpful == true});
  items.push_back(IconButton{.icon = Icon::thumbsDown,
                             .tooltip = "Not helpful",
                             .onPressed = std::bind_front(onFeedback, false),
                             .size = 14,
                             .padding = 5,
                             .color = helpful == false ? theme.accent : theme.inkTertiary,
                             .filled = helpful == false,
                             .checked = helpful == false});
  if (onAskTheCoach) {
    items.push_back(TextButton{.label = "Ask the Coach", .onPressed = onAskTheCoach, .compact = true} |
                    tooltip("Puts this question to the Coach, in the cloud."));
  }
  if (onStartWithCoach) {
    items.push_back(
        TextButton{.label = "Start with the Coach from now on", .onPressed = onStartWithCoach, .compact = true});
  }
  return Wrap{.gap = 8, .runGap = 4}(std::move(items)) | padding({.left = 4, .bottom = 4});
}

StatePtr TypingIndicator::createState() { return std::make_unique<TypingIndicatorState>(); }

StatePtr CoachComposer::createState() { return std::make_unique<CoachComposerState>(); }

Widget CoachHistoryFooter::build(Context& context) const {
  if (conversations.empty()) return {};
  const Theme& theme = Theme::of(context);
  const QString line = forCount(conversations.size(), "Your last conversation is kept on this Mac, on your Timeline.",
                                fmt("{} conversations are kept on this Mac, on your Timeline.", conversations.size()));
  const QString latest = conversations.back().conversationId;
  return Column{.gap = 8}({
      Text{line, {.size = theme.type.compactBody, .color = theme.inkSecondary}},
      Row{.gap = 8, .shrink = true}({
          when(onResumeConversation, TonalButton{.label = "Resume last chat",
                                                 .icon = Icon::history,
                                                 .onPressed = [open = onResumeConversation, latest] { open(latest); },
                                                 .compact = true}),
          when(onOpenTimeline,
               TextButton{.label = "See all on Timeline", .onPressed = onOpenTimeline, .compact = true}),
      }),
  });
}

Widget CoachPatternCard::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const HandOffTexts texts = handOffTextsOf(ShellIntent{intent});
  const Widget reactionRow =
      reaction ? Widget(Text{*reaction ? "Thanks, glad that landed." : "Noted.",
                             {.size = theme.type.small, .color = theme.inkSecondary}})
               : Row{.gap = 8, .shrink = true}({
                     Text{"Useful?", {.size = theme.type.small, .color = theme.inkSecondary}},
                     panelReactionButton(Icon::thumbsUp, "Useful", std::bind_front(onReact, true)),
                     panelReactionButton(Icon::thumbsDown, "Not useful", std::bind_front(onReact, false)),
                 });
  return Column{.gap = 8, .cross = Cross::stretch}({
             Text{texts.kindLabel.toUpper(), theme.monoLabel({.size = theme.type.monoTag})},
             Text{intent.said.isEmpty() ? intent.headline : intent.said, {.size = theme.type.compactBody}},
             Row{.gap = 8}({
                 reactionRow | expanded(),
                 IconButton{.icon = Icon::share, .tooltip = "Share", .onPressed = onShare, .size = 15},
             }),
             TextButton{.label = texts.label, .onPressed = onAsk, .compact = true} | aligned(Alignment::left),
         }) |
         padding(14) | SurfaceCard{.radius = theme.radius.card} | maxWidth(kBubbleMaxWidth) | key("coach-pattern");
}

QString unsupportedProfileText(const QString& reason, bool coachReachable) {
  const QString trimmed = trim(reason);
  const QString cannot =
      "This device can\u2019t run on-device AI" + (trimmed.isEmpty() ? QString() : " (" + trimmed + ")") + ".";
  if (!coachReachable) return cannot + " " + kCoachNotHere;
  return cannot +
         " The Coach can take your chats. It asks before any journal summary is shared, and your journal itself "
         "stays on this device.";
}

Widget CoachRunLocationPanel::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const OfflineModelDownloadState state = download ? download->value() : OfflineModelDownloadState{};
  if (download) context.watch(*download);
  const TextStyle title = theme.text.titleSmall.withWeight(600);
  const TextStyle body{.size = theme.type.compactBody, .color = theme.inkSecondary};
  Widget content;
  if (state.phase == OfflineModelDownloadPhase::downloading || state.phase == OfflineModelDownloadPhase::paused) {
    content = Column{.gap = 8, .cross = Cross::stretch}({
        Heading{"Setting up on-device AI\u2026", title},
        ProgressBar{.value = state.progress > 0 ? std::optional(state.progress) : std::nullopt},
        Text{state.label, body},
    });
  } else {
    const bool copyByHand = profileSupported && copiedModelPath;
    Widgets buttons;
    if (copyByHand) {
      buttons.push_back(TonalButton{.label = onCheckAgain ? "Check again" : "Checking the file\u2026",
                                    .icon = Icon::refresh,
                                    .onPressed = onCheckAgain});
    } else if (profileSupported) {
      buttons.push_back(
          TonalButton{.label = "Download on-device model", .icon = Icon::download, .onPressed = onDownload});
    }
    if (coachReachable) {
      buttons.push_back(profileSupported ? Widget(TextButton{.label = "Use the Coach", .onPressed = onUseCoach})
                                         : Widget(TonalButton{.label = "Use the Coach", .onPressed = onUseCoach}));
      if (onStartWithCoach)
        buttons.push_back(TextButton{.label = "Start with the Coach from now on", .onPressed = onStartWithCoach});
    }
    const QString orCoach =
        coachReachable ? "Or use the Coach. It asks before any journal summary is shared." : QString(kCoachNotHere);
    Widgets children{Heading{"Where should this chat run?", title}};
    if (copyByHand) {
      children.push_back(
          Text{"On-device AI isn\u2019t set up on this Mac yet. Copy the local model to this path, and "
               "your conversations never leave this machine:",
               body});
      children.push_back(CommandBox{.command = *copiedModelPath, .copyLabel = "Copy the path"});
      children.push_back(Text{orCoach, body});
    } else {
      children.push_back(Text{profileSupported ? "On-device AI isn\u2019t set up on this Mac yet. Download the local "
                                                 "model and your conversations never leave this machine. " +
                                                     orCoach
                                               : unsupportedProfileText(unsupportedReason, coachReachable),
                              body});
    }
    if (!buttons.empty()) children.push_back(Wrap{.gap = 8, .runGap = 6}(std::move(buttons)));
    content = Column{.gap = 8, .cross = Cross::stretch}(std::move(children));
  }
  return content | padding(16) | SurfaceCard{.radius = theme.radius.card} | key("coach-run-location");
}

Widget CoachPackView::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  return SelectableText{Json(pack).dumpText(2), theme.mono({.size = theme.type.monoDetail})} | padding(12) |
         ScrollView{} | Box{.color = theme.surfaceRaised, .radius = theme.radius.control} |
         constrained({.maxWidth = kPackBoxWidth, .maxHeight = kPackBoxHeight}) | key("coach-pack");
}

void talkToYourDataSection(Context& context, Callback onDone) {
  constexpr double kWidth = 460;
  pushRoute(context,
            [onDone](Callback close) -> Widget {
              return Dialog{.title = "Talk to your data",
                            .width = kWidth,
                            .child = Column{.gap = 10,
                                            .children = each(kIntroLines,
                                                             [](const char* line) {
                                                               return Row{.gap = 10, .cross = Cross::start}({
                                                                   Text{QString(u'\u2022')},
                                                                   Text{line} | expanded(),
                                                               });
                                                             })},
                            .actions = {FilledButton{.label = "Start talking", .onPressed = [onDone, close] {
                                                       if (onDone) onDone();
                                                       close();
                                                     }}}};
            },
            {.label = "Talk to your data"});
}

Future<std::optional<bool>> showSummaryConsent(Context& context, JsonObject pack) {
  return showDialog<bool>(context, [pack](auto close) -> Widget {
    return Dialog{
        .title = "Share a summary with the Coach?",
        .width = 540,
        .child = Column{.gap = 14, .cross = Cross::stretch}({
            Text{"Grounded answers need context. This exact summary, derived signals computed on this Mac and never "
                 "your journal text, will be sent with your message. Change or revoke this anytime in Connections."},
            CoachPackView{pack},
        }),
        .actions = {TextButton{.label = "Send without summary", .onPressed = [close] { close(false); }},
                    FilledButton{.label = "Allow & send", .onPressed = [close] { close(true); }}}};
  });
}

void showTurnPack(Context& context, JsonObject metadata) {
  pushRoute(context,
            [metadata](Callback close) -> Widget {
              return Dialog{.title = "What this turn sent",
                            .width = 540,
                            .child = CoachPackView{metadata},
                            .actions = {FilledButton{.label = "Done", .onPressed = close}}};
            },
            {.label = "What this turn sent"});
}

namespace {

struct SaveProposalsSheet {
  std::vector<OnboardingPersistenceAction> proposals;
  std::function<void(std::vector<OnboardingPersistenceAction>)> onSave;
  static StatePtr createState();
};

class SaveProposalsSheetState final : public State<SaveProposalsSheet> {
  void init() override { chosen_.assign(widget().proposals.size(), true); }

  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    const auto& proposals = widget().proposals;
    Widgets rows;
    for (std::size_t i = 0; i < proposals.size(); ++i) {
      const ProposalText& text = proposalText(proposals[i]);
      rows.push_back(CheckboxRow{
          .title = text.title, .explanation = text.explanation, .value = chosen_[i], .onChanged = [this, i](bool on) {
            chosen_[i] = on;
            setState();
          }});
    }
    std::vector<OnboardingPersistenceAction> picked;
    for (std::size_t i = 0; i < proposals.size(); ++i) {
      if (chosen_[i]) picked.push_back(proposals[i]);
    }
    const QString label = forCount(proposals.size(), "Save this one", fmt("Save these {}", picked.size()));
    return Dialog{.title = "Keep what you worked out?",
                  .child = Column{.gap = 12, .cross = Cross::stretch}({
                      Text{"Nothing is saved unless you choose it.",
                           {.size = theme.type.compactBody, .color = theme.inkSecondary}},
                      Column{.gap = 6, .cross = Cross::stretch}(std::move(rows)),
                  }),
                  .actions = {TextButton{.label = "Not now", .onPressed = [&context] { closeDialog(context); }},
                              FilledButton{.label = label,
                                           .onPressed = [save = widget().onSave, picked] { save(picked); },
                                           .enabled = !picked.empty()}}};
  }

  std::vector<bool> chosen_;
};

StatePtr SaveProposalsSheet::createState() { return std::make_unique<SaveProposalsSheetState>(); }

}  // namespace

Future<std::optional<std::vector<OnboardingPersistenceAction>>> showSaveProposalsSheet(
    Context& context, std::vector<OnboardingPersistenceAction> proposals) {
  return showDialog<std::vector<OnboardingPersistenceAction>>(
      context, [proposals](auto close) -> Widget { return SaveProposalsSheet{proposals, close}; });
}

QString buildSaveRequestText(const std::vector<OnboardingPersistenceAction>& actions) {
  QStringList titles;
  for (const OnboardingPersistenceAction action : actions) {
    QString title = proposalText(action).title;
    if (!title.isEmpty()) title[0] = title[0].toLower();
    titles.append(title);
  }
  return "Save these: " + titles.join(", ") + ".";
}

}  // namespace tavi
