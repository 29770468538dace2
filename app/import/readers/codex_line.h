#pragma once

#include "base/json.h"

namespace tavi {

enum class CodexLineKind {
  read,      // A known type, with a known payload type where it has one. Only these feed the figures.
  meta,      // The state of the world.
  unknown,   // Of a type that is not known.
  unparsed,  // No JSON object with a type.
};

CodexLineKind classifyCodexLine(std::optional<std::string_view> type, std::optional<std::string_view> payloadType);

// One line of a Codex session file.
struct CodexLine {
  CodexLineKind kind = CodexLineKind::unparsed;
  std::optional<QString> type;  // "event_msg:novel" where only the payload type is unknown.
  // These three are set only on a line that is read.
  std::optional<QString> payloadType;
  std::optional<DateTime> timestamp;
  JsonObject payload;

  static CodexLine parse(const QString& line);
};

// The file's name without ".jsonl" or ".jsonl.zst".
QString codexFileStem(const QString& path);

// The thread id in a name such as "rollout-2025-03-01T10-00-00-<id>.jsonl", else the stem.
QString codexSessionIdOf(const QString& path);

}  // namespace tavi
