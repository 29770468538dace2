#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

#include "app/model/bell_session_log_entry.h"
#include "app/model/live_demand.h"
#include "base/date_time.h"

namespace tavi {

inline const QString kClaudeCodeTool = QStringLiteral("claude_code");
inline const QString kCodexTool = QStringLiteral("codex");
inline const QString kGeminiCliTool = QStringLiteral("gemini_cli");

// An agent's session id is short; a longer one is no id.
inline constexpr qsizetype kLongestSessionId = 256;

// A session that says nothing for this long has gone quiet.
inline constexpr Duration kSilenceLimit = 3min;
// A wait for the user is given up after this long.
inline constexpr Duration kAwaitLimit = 30min;

enum class LiveEvent { promptSubmitted, toolCall, compaction, toolFailure, stop, awaiting, halted };
enum class AwaitKind { permission, question, form };

struct AgentProcessRef {
  std::int64_t pid = 0;
  std::optional<QString> marker;  // The package that a script runtime runs, when the agent is a script.

  bool operator==(const AgentProcessRef&) const = default;
};

// By session key.
using AgentProcesses = std::map<QString, AgentProcessRef>;

// One report from a hook inside a coding agent.
struct LiveSignal {
  QString tool;
  QString session;
  LiveEvent event = LiveEvent::stop;
  std::optional<QString> sizeBucket;
  std::optional<std::int64_t> backgroundTasks;
  std::optional<HaltKind> errorKind;
  std::optional<DateTime> resumesAt;
  std::optional<bool> queued;
  std::optional<std::int64_t> pid;
  std::optional<std::int64_t> hookSet;
  bool viaPlugin = false;
  std::optional<QString> pidMarker;
  std::optional<AwaitKind> awaitKind;

  // Reads one line of the live socket; nothing for a line that is not a well-formed report, which includes one whose
  // texts run past their bounds.
  static std::optional<LiveSignal> parse(std::string_view line);

  std::optional<AgentProcessRef> process() const;

  // A stop that leaves no background task running.
  bool endsTurn() const;

  // For a stop that leaves background tasks running: until when they are taken to run.
  std::optional<DateTime> backgroundUntil(DateTime now) const;

  // For a rate limit that lifts within hours: until when the agent is expected back.
  std::optional<DateTime> holdUntil(DateTime now) const;

  bool operator==(const LiveSignal&) const = default;
};

QString compositeSessionKey(const QString& tool, const QString& session);

// Names the agent's process when the signal does, so that one agent stays one session when it starts a new chat.
QString liveSessionKey(const LiveSignal& signal);

}  // namespace tavi
