#pragma once

#include "app/import/history_readings.h"
#include "app/model/move_response.h"

// What the user's own record has to say when a move is put to them.
namespace tavi {

// How an earlier trial of the move went. Nothing until it has an outcome.
std::optional<QString> lastTrialSentence(const MoveResponse& trial);

// Backs the move of starting afresh at two hours. Nothing without a session that long.
std::optional<QString> compactionSplitSentence(const CompactionSplit& split);

}  // namespace tavi
