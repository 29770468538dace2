#pragma once

#include <optional>
#include <span>
#include <vector>

#include "app/checkins/timewarp.h"
#include "app/metrics/trends/daily_baseline.h"
#include "app/model/inferred_workload.h"
#include "app/model/starting_model.h"
#include "app/model/work_experiment.h"
#include "app/model/workload.h"
#include "app/readings/load/workload/context_workload.h"
#include "app/readings/patterns/check_ins/check_in_patterns.h"
#include "app/readings/patterns/check_ins/weekly_synthesis.h"

namespace tavi {

class StateAreas;

inline constexpr char kContextPackSchema[] = "tavi-context-pack/v2";

// Who reads the pack. Only the coach is told how long a project's friction has lasted.
enum class ContextPackPersona { coach, guide };

// One day of the account's tool telemetry.
struct ContextPackDemandDay {
  DateTime date;
  std::optional<double> densityZ;
  int retryStorms = 0;
  int compactions = 0;
  std::optional<int> longestBlockMinutes;
  int maturityDays = 0;
  bool baselineImmature = true;
};

struct ContextPackInputs {
  std::span<const CheckIn> checkIns;  // In any order.
  bool includeReflections = false;
  ContextPackPersona persona = ContextPackPersona::coach;
  std::optional<StartingModel> startingModel;
  std::optional<WeeklySynthesis> weeklySynthesis;
  std::span<const PatternFinding> insights;
  std::optional<TlxPrediction> tlxPrediction;  // Of this week, for the whole week.
  std::optional<TlxAudit> tlxAudit;
  std::span<const TlxSelfReport> tlxSelfReports;
  std::optional<WorkExperiment> experiment;
  std::optional<UnprecedentedStretch> stretch;
  std::vector<ContextPackDemandDay> demandDays;
  std::optional<ProjectLoadFinding> projectLoad;  // Only under the cloud coach grant.
  TimewarpReader::LabelFor labelOf;
  DateTime now;
};

// The one document that tells the coach what the user's own record says, "tavi-context-pack/v2": keys in a fixed
// order, optional parts left out rather than null, and note text only when `includeReflections`. Nothing without a
// check-in in the last 90 days.
std::optional<JsonObject> buildContextPack(const ContextPackInputs& inputs);

// The same, gathered from the central state. The consent preview and the cloud turn both call this, so what the user
// is shown is what is sent.
std::optional<JsonObject> buildContextPack(StateAreas& controller, bool includeReflections,
                                           ContextPackPersona persona = ContextPackPersona::coach);

// What a cloud turn carries beside its messages: the pack, with the scopes granted at the moment of sending. Nothing
// without the cloud coach grant or without a pack; the journal goes in only while reflections are shared.
std::optional<JsonObject> contextPackMetadata(StateAreas& controller);
// The same for a pack that the user has been shown.
JsonObject contextPackMetadata(StateAreas& controller, JsonObject pack);

// Halves away from zero, at two decimals.
double round2(double value);

}  // namespace tavi
