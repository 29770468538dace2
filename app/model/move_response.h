#pragma once

#include <optional>
#include <vector>

#include "app/model/work_experiment.h"

// The user's answers to suggested moves. The settings file keeps them as one object from move key to response object.
namespace tavi {

inline constexpr auto kMoveResponsesKey = "tavi_move_responses";

// The `response` of a move that was taken on.
inline constexpr auto kMoveAccepted = "accepted";

enum class MoveOutcome { kept, rerun, dropped };

inline constexpr auto kMoveOutcomes = enumTable<MoveOutcome>({
    {MoveOutcome::kept, "kept", "You kept it."},
    {MoveOutcome::rerun, "rerun", "You ran it again."},
    {MoveOutcome::dropped, "dropped", "You dropped it."},
});

// An accepted move whose measure was fixed in advance.
struct MoveResponse {
  QString slug;
  WorkTargetMetric metric = WorkTargetMetric::commitsPerDay;
  double value = 0;  // The baseline.
  std::optional<double> afterValue;
  DateTime at;
  std::optional<MoveOutcome> outcome;

  static std::optional<MoveResponse> fromStored(const Json& response);

  bool operator==(const MoveResponse&) const = default;
};

// How an accepted move ended.
struct MoveResolution {
  QString title;
  DateTime at;  // When it was accepted.
  std::optional<DateTime> resolvedAt;
  QString sentence;

  static std::optional<MoveResolution> fromStored(const Json& response);

  bool operator==(const MoveResolution&) const = default;
};

// The response objects of the stored value, with the older keys ("…-2025w7") moved to the key of their week's Monday.
// Of two that meet, a resolved one beats an accepted one, which beats any other; then the later wins.
JsonObject loadMoveResponses(const Json& stored);

// Both newest first.
std::vector<MoveResponse> answeredMoves(const JsonObject& responses);
std::vector<MoveResolution> moveOutcomes(const JsonObject& responses);

inline QString clinicianResponseKey(const QString& suggestionId) { return "clinician-" + suggestionId; }

}  // namespace tavi
