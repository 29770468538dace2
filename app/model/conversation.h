#pragma once

#include <QString>

#include <map>
#include <optional>

#include "base/enum_table.h"
#include "base/json.h"

// What the journal keeps of a conversation with the coach.
namespace tavi {

struct ConversationSummary {
  QString conversationId;
  QString lensLabel = "Companion";
  DateTime startedAt;
  int turnCount = 0;
  std::optional<QString> checkInId;

  ConversationSummary withTurnCount(int count) const;

  Json toJson() const;
  // `now` stands in for a start that is missing or unreadable. Throws JsonError for a value of the wrong type.
  static ConversationSummary fromJson(const Json& json, DateTime now);

  bool operator==(const ConversationSummary&) const = default;
};

inline constexpr char kUserRole[] = "user";
inline constexpr char kAssistantRole[] = "assistant";

struct TranscriptTurn {
  QString role = kUserRole;
  QString content;

  Json toJson() const;
  static std::optional<TranscriptTurn> fromJson(const Json& json);  // Any object reads.

  bool operator==(const TranscriptTurn&) const = default;
};

enum class ChatTurnRoute { onDevice, cloud };

inline constexpr auto kChatTurnRoutes =
    enumTable<ChatTurnRoute>({{ChatTurnRoute::onDevice, "on_device"}, {ChatTurnRoute::cloud, "cloud"}});

// The route of a stored turn: its id in kChatTurnRoutes, or "on_this_mac" as older copies wrote it. Nothing for
// any other text.
std::optional<ChatTurnRoute> storedChatTurnRoute(const std::optional<QString>& text);

// Where a turn was answered, and what the user made of the answer.
struct TurnFeedbackRow {
  std::optional<ChatTurnRoute> route;
  std::optional<bool> helpful;

  bool operator==(const TurnFeedbackRow&) const = default;
};

using TurnFeedbackByIndex = std::map<int, TurnFeedbackRow>;

}  // namespace tavi
