#pragma once

#include <map>
#include <optional>

#include "app/coach/chat_service.h"
#include "app/coach/local_model_files.h"
#include "app/model/conversation.h"
#include "app/screens/common/shell_intent.h"
#include "ui/controls/text_field.h"
#include "ui/core/widget.h"

// What the coach's conversation draws: bubbles and their footers, the thinking row, the empty state, the run-location
// panel, the composer and the dialogs. The turns themselves are the chat screen's.
namespace tavi {

inline constexpr double kBubbleMaxWidth = 520;

inline constexpr const char* kThinkingPhrases[] = {
    "Reading your week",
    "Weighing a few good options",
    "Checking the journal, quietly",
    "Looking for the thread",
    "Getting its bearings",
    "Cross-referencing your week",
    "Composing something worth saying",
    "Still thinking, good sign",
    "Making sure this lands right",
    "Nearly there",
};

// One message. The user's words as typed, the coach's as Markdown.
struct MessageBubble {
  bool isUser = false;
  QString text;
  std::function<void(const QString& url)> onOpenLink;

  Widget build(Context& context) const;
};

// Under a coach reply: where it was answered, what was sent, and what the user made of it.
struct ReplyFooter {
  std::optional<ChatTurnRoute> route;
  bool packSent = false;
  std::optional<bool> helpful;
  Callback onShowPack;
  std::function<void(bool helpful)> onFeedback;
  Callback onAskTheCoach;     // Only under the last reply answered here.
  Callback onStartWithCoach;  // Only under the last reply of the Coach.

  Widget build(Context& context) const;
};

// The row that stands for the reply while none of it has come.
struct TypingIndicator {
  static StatePtr createState();
};

// The composer's send button, lit while there is something to send.
struct CoachComposer {
  const TextController* composer = nullptr;
  Callback onSend;

  static StatePtr createState();
};

// The line and buttons that open a stored conversation.
struct CoachHistoryFooter {
  std::vector<ConversationSummary> conversations;  // Oldest first.
  std::function<void(const QString& conversationId)> onResumeConversation;
  Callback onOpenTimeline;

  Widget build(Context& context) const;
};

struct CoachPatternCard {
  PatternIntent intent;
  std::optional<bool> reaction;
  std::function<void(bool useful)> onReact;
  Callback onShare;
  Callback onAsk;

  Widget build(Context& context) const;
};

// Where this chat runs, while this machine cannot answer it.
struct CoachRunLocationPanel {
  const ValueNotifier<OfflineModelDownloadState>* download = nullptr;
  Callback onDownload;
  Callback onUseCoach;
  Callback onStartWithCoach;   // Absent when it is not offered.
  bool coachReachable = true;  // False when no service is set up: the Coach is then not offered.
  bool profileSupported = true;
  QString unsupportedReason;
  // Where no download address is set: the path that a model copied by hand is looked for at, in place of the download.
  std::optional<QString> copiedModelPath;
  Callback onCheckAgain;  // Absent while the copied file is being checked.

  Widget build(Context& context) const;
};

// A map as indented JSON, in the mono face, scrollable.
struct CoachPackView {
  JsonObject pack;

  Widget build(Context& context) const;
};

// What stands in for the Coach where no service is set up.
inline constexpr char kCoachNotHere[] =
    "The Coach isn\u2019t available here: this copy of Tavi has no service set up for it.";

// The body text of the panel for a profile that cannot run here.
QString unsupportedProfileText(const QString& reason, bool coachReachable = true);

// The one-time introduction of the conversation; `onDone` runs on "Start talking" only.
void talkToYourDataSection(Context& context, Callback onDone);
// Asks before the first summary leaves: true to send it, false to send without, nothing when dismissed.
Future<std::optional<bool>> showSummaryConsent(Context& context, JsonObject pack);
void showTurnPack(Context& context, JsonObject metadata);
// The records the Coach offers to keep; the chosen ones, or nothing when dismissed.
Future<std::optional<std::vector<OnboardingPersistenceAction>>> showSaveProposalsSheet(
    Context& context, std::vector<OnboardingPersistenceAction> proposals);

// "Save these: " and the chosen records' titles, in the order chosen.
QString buildSaveRequestText(const std::vector<OnboardingPersistenceAction>& actions);

}  // namespace tavi
