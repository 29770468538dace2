#include "app/import/readers/codex_line.h"

#include "base/files.h"
#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr std::string_view kResponseItems[] = {"message",
                                               "agent_message",
                                               "reasoning",
                                               "function_call",
                                               "custom_tool_call",
                                               "local_shell_call",
                                               "web_search_call",
                                               "tool_search_call",
                                               "image_generation_call",
                                               "function_call_output",
                                               "custom_tool_call_output",
                                               "tool_search_output",
                                               "compaction",
                                               "context_compaction",
                                               "compaction_trigger",
                                               "additional_tools",
                                               "configuration_update"};

constexpr std::string_view kEventMessages[] = {"user_message",
                                               "agent_message",
                                               "agent_reasoning",
                                               "agent_reasoning_delta",
                                               "token_count",
                                               "task_started",
                                               "turn_started",
                                               "task_complete",
                                               "turn_complete",
                                               "turn_aborted",
                                               "context_compacted",
                                               "thread_rolled_back",
                                               "thread_settings_applied",
                                               "error",
                                               "warning",
                                               "shutdown_complete"};

std::optional<std::string> utf8Of(const std::optional<QString>& text) {
  return text ? std::optional(text->toStdString()) : std::nullopt;
}

}  // namespace

CodexLineKind classifyCodexLine(std::optional<std::string_view> type, std::optional<std::string_view> payloadType) {
  if (!type) return CodexLineKind::unparsed;
  if (type == "world_state") return CodexLineKind::meta;
  const bool isKnown = (type == "response_item" && containsValue(kResponseItems, payloadType)) ||
                       (type == "event_msg" && containsValue(kEventMessages, payloadType)) || type == "session_meta" ||
                       type == "turn_context" || type == "compacted";
  return isKnown ? CodexLineKind::read : CodexLineKind::unknown;
}

CodexLine CodexLine::parse(const QString& text) {
  const Json json = Json::parse(trim(text)).valueOr({});
  const auto type = json.get<QString>("type");
  const bool hasPayloadType = type == "response_item" || type == "event_msg";
  const auto payloadType = hasPayloadType ? json["payload"].get<QString>("type") : std::nullopt;

  const CodexLineKind kind = classifyCodexLine(utf8Of(type), utf8Of(payloadType));
  if (kind == CodexLineKind::read) {
    return {kind, type, payloadType, json.get<DateTime>("timestamp"), json["payload"].members()};
  }
  return {kind, hasPayloadType ? fmt("{}:{}", *type, payloadType.value_or("?")) : type};
}

QString codexFileStem(const QString& path) {
  const QString name = baseName(path);
  for (const QStringView suffix : {u".jsonl.zst", u".jsonl"}) {
    if (name.endsWith(suffix)) return name.chopped(suffix.size());
  }
  return name;
}

QString codexSessionIdOf(const QString& path) {
  static const QRegularExpression rollout(R"(^rollout-\d{4}-\d{2}-\d{2}T\d{2}-\d{2}-\d{2}-(.+)\z)");
  const QString stem = codexFileStem(path);
  const auto match = rollout.match(stem);
  if (!match.hasMatch()) return stem;
  const QString id = match.captured(1);
  const qsizetype cut = id.indexOf('_');
  return cut > 0 ? id.left(cut) : id;
}

}  // namespace tavi
