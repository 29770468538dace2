#include "app/model/conversation.h"

namespace tavi {

ConversationSummary ConversationSummary::withTurnCount(int count) const {
  ConversationSummary copy = *this;
  copy.turnCount = count;
  return copy;
}

Json ConversationSummary::toJson() const {
  return JsonObject{{"conversation_id", conversationId},
                    {"lens_label", lensLabel},
                    {"started_at", startedAt},
                    {"turn_count", turnCount},
                    {"check_in_id", checkInId}};
}

ConversationSummary ConversationSummary::fromJson(const Json& json, DateTime now) {
  return {.conversationId = json.nullable<QString>("conversation_id").value_or(""),
          .lensLabel = json.nullable<QString>("lens_label").value_or(ConversationSummary().lensLabel),
          .startedAt = json.get<DateTime>("started_at", now),
          .turnCount = json.nullable<int>("turn_count").value_or(0),
          .checkInId = json.nullable<QString>("check_in_id")};
}

Json TranscriptTurn::toJson() const { return JsonObject{{"role", role}, {"content", content}}; }

std::optional<TranscriptTurn> TranscriptTurn::fromJson(const Json& json) {
  if (!json.isObject()) return std::nullopt;
  return TranscriptTurn{.role = json.get<QString>("role", kUserRole), .content = json.get<QString>("content", "")};
}

std::optional<ChatTurnRoute> storedChatTurnRoute(const std::optional<QString>& text) {
  if (text == "on_this_mac") return ChatTurnRoute::onDevice;
  return kChatTurnRoutes.fromId(text);
}

}  // namespace tavi
