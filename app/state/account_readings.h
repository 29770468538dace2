#pragma once

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include "app/account/api_result.h"
#include "app/state/state_area.h"

namespace tavi {

class CheckInState;
class TelemetryState;
enum class CareBridgeAnswer;
enum class SustainWireAbsence;
struct CareBridgeOffer;
struct ClinicianSuggestion;
struct SustainAxisPayload;
struct SustainSyncReport;
struct TlxContextWeek;
struct TlxPrediction;
struct TlxWeekScores;
struct WellbeingMetricsBucket;

// A local failure as the outcome of a sync step.
inline ApiResult<void> asStepResult(const Result<>& stored) {
  if (!stored) return ApiError{ApiError::Kind::invalid, stored.error().message};
  return {};
}

// What the account computes about the user, and the readings that are exchanged with it. Held in memory only. Each
// record's type is declared in its own header, which a reader includes beside this one for the records it takes.
class AccountReadings final : public StateArea {
 public:
  AccountReadings(const StateServices& services, const CheckInState& checkIns, const TelemetryState& telemetry);
  ~AccountReadings();

  const std::optional<WellbeingMetricsBucket>& latestWellbeing() const;
  const std::vector<WellbeingMetricsBucket>& earlierWellbeing() const;
  const std::optional<ClinicianSuggestion>& careSuggestion() const;
  // Tells the care programme the user's answer to the suggestion held, and holds it as answered whatever the
  // programme said: the answer is kept here as a move response, so a failed call is only logged. The call outlives
  // the card that made it.
  void respondToCareSuggestion(bool accept);
  // What the care programme offers now; a disclosure check is the pending care prompt.
  const std::optional<CareBridgeOffer>& careBridgeOffer() const;

  // Sends the user's answer to the offer held. Declining or affirming clears it at once, so that its card goes before
  // the call, and a failed call is neither retried nor brings it back. An acceptance asks the programme for something,
  // so the offer goes only once the programme has the answer: on a failure it stays, and the future gives the error.
  // An offer without an id is cleared and nothing is sent.
  Future<ApiResult<void>> respondToCareBridge(CareBridgeAnswer answer);
  // The care programme asked that the user be held quiet, when it last answered; the sections on experiments then
  // stay quiet.
  bool careQuiet() const;

  // The axes that the user's other devices filled.
  const std::vector<SustainAxisPayload>& pulledAxes() const;
  const std::optional<SustainSyncReport>& lastSustainSync() const;
  // Why Recovery, which only another device fills, has no value now.
  SustainWireAbsence recoveryAbsence() const;

  // The workload the account inferred for each week, whole and by work context, as the last sync pass fetched it.
  const std::vector<TlxWeekScores>& inferredWeeks() const;
  const std::vector<TlxContextWeek>& inferredContextWeeks() const;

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
  struct Held;

  bool isCalibrated() const;
  ApiResult<void> keepPrediction(const std::optional<TlxPrediction>& prediction);

  const CheckInState& checkIns_;
  const TelemetryState& telemetry_;
  std::unique_ptr<Held> held_;
  TaskScope answers_;
};

}  // namespace tavi
