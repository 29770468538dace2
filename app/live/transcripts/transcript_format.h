#pragma once

#include <QString>

#include <optional>
#include <string_view>
#include <vector>

#include "app/live/sessions/observed_turn.h"
#include "base/json.h"

namespace tavi {

// Bytes that mark a record as worth parsing, and the turn to assume when that record cannot be read whole.
struct TurnMarker {
  std::string_view bytes;
  std::optional<ObservedTurn> turn;
};

// All that a folder watcher knows of one agent's transcripts.
struct TranscriptFormat {
  QString tool;
  std::vector<TurnMarker> markers;
  std::optional<ObservedTurn> (*classifyLine)(std::string_view line);
  bool (*accepts)(const QString& relativePath);
  QString (*sessionIdOf)(const QString& path);
  bool matchByTool = false;
  std::optional<int> maxDepth;

  // How far a marker can reach past the end of the bytes it starts in.
  qint64 markerOverlap() const;
};

const TranscriptFormat& claudeCodeTranscriptFormat();
const TranscriptFormat& codexTranscriptFormat();

// Whether the content of a Claude Code message says that the user interrupted the request.
bool contentHasInterruption(const Json& content);

}  // namespace tavi
