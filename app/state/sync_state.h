#pragma once

#include "app/account/api_result.h"
#include "app/model/check_in.h"
#include "app/state/state_area.h"

namespace tavi {

class AccountReadings;
class CheckInState;
class TelemetryState;

// The cloud sync pass, and the sending of new check-ins. Nothing here runs without the user's grant, and whatever is
// under way stops the moment that is taken back.
class SyncState final : public StateArea {
 public:
  SyncState(const StateServices& services, CheckInState& checkIns, TelemetryState& telemetry,
            AccountReadings& readings);

  // Starts a pass, unless one is running.
  void syncNow();
  bool isRunning() const { return !pass_.isIdle(); }

  // The steps of the last pass that failed, each with the kind of its error.
  const QStringList& syncStepFailures() const { return failures_; }

 private:
  Task<> runPass();
  Task<ApiResult<void>> syncMoodHistory();
  void send(const CheckIn& checkIn);
  void stopUnlessGranted();
  bool mayReachBackend() const;

  CheckInState& checkIns_;
  TelemetryState& telemetry_;
  AccountReadings& readings_;
  QStringList failures_;
  bool hasFetched_ = false;
  std::vector<Subscription> subscriptions_;
  TaskScope pass_;
  TaskScope uploads_;
};

}  // namespace tavi
