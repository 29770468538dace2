#include "app/state/sync_state.h"

#include "app/account/account_services.h"
#include "app/state/account_readings.h"
#include "app/state/check_in_state.h"
#include "app/state/telemetry_state.h"
#include "app/studies/consent_services.h"

namespace tavi {

SyncState::SyncState(const StateServices& services, CheckInState& checkIns, TelemetryState& telemetry,
                     AccountReadings& readings)
    : StateArea(services), checkIns_(checkIns), telemetry_(telemetry), readings_(readings) {
  subscriptions_.push_back(checkIns_.added.listen([this](const CheckIn& checkIn) { send(checkIn); }));
  subscriptions_.push_back(consents().switches.listen([this] { stopUnlessGranted(); }));
  subscriptions_.push_back(consents().switches.syncWanted().listen([this] { syncNow(); }));
}

bool SyncState::mayReachBackend() const { return isSyncing() && account().apiClient.hasBackend(); }

void SyncState::syncNow() {
  if (mayReachBackend() && !isRunning()) pass_.start(runPass());
}

Task<> SyncState::runPass() {
  hasFetched_ = true;
  TaskScope together;
  const Future<ApiResult<void>> careQuiet = together.share(readings_.refreshCareQuiet());
  const std::pair<const char*, Future<ApiResult<void>>> steps[] = {
      {"_syncMoodHistory", together.share(syncMoodHistory())},
      {"syncDemand", together.share(telemetry_.syncDemand())},
      {"syncProjects", together.share(telemetry_.syncProjects())},
      {"syncWorkLoopHistory", together.share(telemetry_.syncWorkLoopHistory())},
      {"refreshWellbeingMetrics", together.share(readings_.refreshWellbeingMetrics())},
      {"refreshCareSuggestion", together.share(readings_.refreshCareSuggestion())},
      {"refreshCareBridge", together.share(readings_.refreshCareBridge())},
      {"refreshCareQuiet", careQuiet},
      // Care's word on quiet comes first: while it holds, the work loop is not asked.
      {"syncWorkExperiment", together.share([this, careQuiet]() -> Task<ApiResult<void>> {
         std::ignore = co_await careQuiet;
         co_return co_await telemetry_.syncWorkExperiment(readings_.careQuiet());
       })},
      {"_syncTlxWeekly", together.share(readings_.syncTlxWeekly())},
  };
  QStringList failures;
  for (const auto& [name, outcome] : steps) {
    if (const auto result = co_await outcome; !result)
      failures << fmt("{}:{}", name, describeErrorKind(result.error()));
  }
  failures_ = failures;
  co_await readings_.syncSustainAxes(failures);
}

Task<ApiResult<void>> SyncState::syncMoodHistory() {
  const auto keep = [this](std::span<const CheckIn> fetched) { return checkIns_.addSynced(fetched); };
  co_return asStepResult(co_await account().moodHistory.pullPage(keep));
}

void SyncState::send(const CheckIn& checkIn) {
  if (!mayReachBackend()) return;
  uploads_.start([this, checkIn]() -> Task<> {
    const auto sent = co_await account().moodHistory.upload(checkIn);
    if (!sent) logLine("[sync] check-in not sent: {}", describeErrorKind(sent.error()));
  });
}

void SyncState::stopUnlessGranted() {
  if (isSyncing()) return;
  pass_.cancelAll();
  uploads_.cancelAll();
  if (!std::exchange(hasFetched_, false)) return;
  telemetry_.forget();
  readings_.forget();
}

}  // namespace tavi
