#pragma once

#include <optional>

#include "app/coach/coach_conversation.h"
#include "app/model/conversation.h"
#include "app/screens/common/shell_intent.h"
#include "ui/core/widget.h"

namespace tavi {

class LocalAiService;
class StateAreas;

// The pane of a conversation with the coach (`CoachConversation`): it shows the messages, each reply's footer, where
// the chat runs and the composer, and hands the user's input to the conversation. Under the `TaviControllerScope`.
struct CoachChatScreen {
  std::function<void(const QString& conversationId)> onResumeConversation;
  Callback onOpenTimeline;
  bool useOnboardingLens = false;
  LocalAiService* localAi = nullptr;  // Without it every turn goes to the Coach.
  std::optional<ShellIntent> seed;
  bool autoSendSeed = false;
  std::vector<ShellIntent> starters;
  std::optional<QString> conversationId;  // A stored conversation to go on with.
  std::vector<CoachMessage> seededMessages;
  TurnFeedbackByIndex storedTurnRows;
  std::optional<CheckIn> checkIn;
  bool inShell = true;
  bool showHeader = true;

  // The reflection that a check-in opens, which sends its seed by itself.
  static CoachChatScreen forCheckIn(const ReflectionHandoff& seed, LocalAiService* localAi);
  static StatePtr createState();
};

// The Conversation pane: a fresh chat for each seed or stored conversation it is given.
struct CoachPage {
  std::function<void(const QString& conversationId)> onResumeConversation;
  Callback onOpenTimeline;
  bool useOnboardingLens = false;
  LocalAiService* localAi = nullptr;
  std::optional<ShellIntent> seed;
  std::optional<QString> conversationId;

  Widget build(Context& context) const;
};

// At most three conversation starters, in a fixed order of kinds.
std::vector<ShellIntent> coachStarters(StateAreas& controller);

}  // namespace tavi
