#pragma once

#include <QString>

namespace tavi {

// Where a session's current turn stands, going by its transcript.
enum class ObservedTurn { active, idle, halted, released };

struct ObservedTurnEvent {
  QString tool;
  QString session;
  ObservedTurn turn = ObservedTurn::idle;
  bool matchByTool = false;  // Any hook of the tool supersedes it, whatever session that hook names.

  bool operator==(const ObservedTurnEvent&) const = default;
};

}  // namespace tavi
