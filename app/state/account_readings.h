#pragma once

#include "app/account/api_result.h"
#include "app/model/care.h"
#include "app/model/clinician_suggestion.h"
#include "app/model/inferred_workload.h"
#include "app/model/wellbeing_records.h"
#include "app/readings/load/sustain/sustain_sync.h"
#include "app/state/state_area.h"

namespace tavi {

class CheckInState;
class TelemetryState;

// A local failure as the outcome of a sync step.
inline ApiResult<void> asStepResult(const Result<>& stored) {
  if (!stored) return ApiError{ApiError::Kind::invalid, stored.error().message};
  return {};
}

// What the account computes about the user, and the readings that are exchanged with it. Held in memory only.
class AccountReadings final : public StateArea {
 public:
  AccountReadings(const StateServices& services, const CheckInState& checkIns, const TelemetryState& telemetry)
      : StateArea(services), checkIns_(checkIns), telemetry_(telemetry) {}

  const std::optional<WellbeingMetricsBucket>& latestWellbeing() const { return held_.latestWellbeing; }
  const std::vector<WellbeingMetricsBucket>& earlierWellbeing() const { return held_.earlierWellbeing; }
  const std::optional<ClinicianSuggestion>& careSuggestion() const { return held_.careSuggestion; }
  // Tells the care programme the user's answer to the suggestion held, and holds it as answered whatever the
  // programme said: the answer is kept here as a move response, so a failed call is only logged. The call outlives
  // the card that made it.
  void respondToCareSuggestion(bool accept);
  // What the care programme offers now; a disclosure check is the pending care prompt.
  const std::optional<CareBridgeOffer>& careBridgeOffer() const { return held_.careBridgeOffer; }

  // Sends the user's answer to the offer held. Declining or affirming clears it at once, so that its card goes before
  // the call, and a failed call is neither retried nor brings it back. An acceptance asks the programme for something,
  // so the offer goes only once the programme has the answer: on a failure it stays, and the future gives the error.
  // An offer without an id is cleared and nothing is sent.
  Future<ApiResult<void>> respondToCareBridge(CareBridgeAnswer answer);
  // The care programme asked that the user be held quiet, when it last answered; the sections on experiments then
  // stay quiet.
  bool careQuiet() const { return held_.careQuiet; }

  // The axes that the user's other devices filled.
  const std::vector<SustainAxisPayload>& pulledAxes() const { return held_.pulledAxes; }
  const std::optional<SustainSyncReport>& lastSustainSync() const { return held_.lastSustainSync; }
  // Why Recovery, which only another device fills, has no value now.
  SustainWireAbsence recoveryAbsence() const {
    return tavi::recoveryAbsence(isSyncing(), pulledAxes(), lastSustainSync());
  }

  // The workload the account inferred for each week, whole and by work context, as the last sync pass fetched it.
  const std::vector<TlxWeekScores>& inferredWeeks() const { return held_.inferredWeeks; }
  const std::vector<TlxContextWeek>& inferredContextWeeks() const { return held_.inferredContextWeeks; }

  // Steps of the sync pass.
  Task<ApiResult<void>> refreshWellbeingMetrics();
  Task<ApiResult<void>> refreshCareSuggestion();
  // A failed fetch keeps the offer held.
  Task<ApiResult<void>> refreshCareBridge();
  // A failed fetch keeps the flag as it was.
  Task<ApiResult<void>> refreshCareQuiet();
  Task<ApiResult<void>> syncTlxWeekly();
  Task<> syncSustainAxes(QStringList siblingFailures);
  void forget();

 private:
  struct Held {
    std::optional<WellbeingMetricsBucket> latestWellbeing;
    std::vector<WellbeingMetricsBucket> earlierWellbeing;
    std::optional<ClinicianSuggestion> careSuggestion;
    std::optional<CareBridgeOffer> careBridgeOffer;
    bool careQuiet = false;
    std::vector<TlxWeekScores> inferredWeeks;
    std::vector<TlxContextWeek> inferredContextWeeks;
    std::vector<SustainAxisPayload> pulledAxes;
    std::optional<SustainSyncReport> lastSustainSync;
  };

  bool isCalibrated() const;
  ApiResult<void> keepPrediction(const std::optional<TlxPrediction>& prediction);

  const CheckInState& checkIns_;
  const TelemetryState& telemetry_;
  Held held_;
  TaskScope answers_;
};

}  // namespace tavi
