#include "app/account/sync/sustain_axis_sync.h"

#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr int kTuningVersion = 7;

QStringList namesOf(const std::vector<SustainAxisPayload>& payloads) {
  QStringList names;
  for (const SustainAxisPayload& payload : payloads) names.append(kSustainAxes[payload.axis].name);
  return names;
}

QStringList namesWithValue(const std::vector<SustainAxisPayload>& payloads) {
  return namesOf(filtered(payloads, &SustainAxisPayload::value));
}

}  // namespace

Task<SustainSyncRun> syncSustainAxes(SustainAxesApi& api, const Clock& clock, SustainAxesSnapshot calendarWeek,
                                     SustainAxesSnapshot rollingWeek) {
  const Date today = clock.today();
  const auto pushed = sustainPayloads(calendarWeek);
  SustainSyncRun run{.report = {.pushed = namesOf(pushed), .pushedWithValue = namesWithValue(pushed)}};
  SustainSyncReport& report = run.report;
  const auto note = [&](const char* step, const auto& result) {
    if (!result && !report.failure) report.failure = fmt("{}: {}", step, describeErrorKind(result.error()));
  };

  note("push", co_await api.uploadAxes(today.weekStart(), "calendar", kTuningVersion, pushed));
  const auto answer = co_await api.fetchCurrentAxes(today);
  note("read", answer);
  if (answer) {
    report.remoteRead = true;
    report.remoteReturned = static_cast<int>(answer->readings.size());
    report.remoteIsRolling = answer->window == "rolling";
  }
  if (report.remoteIsRolling) {
    note("push_rolling", co_await api.uploadAxes(today, "rolling", kTuningVersion, sustainPayloads(rollingWeek)));
    run.pulled = pairedDeviceAxes(answer->readings);
    report.remoteWithValue = namesWithValue(answer->readings);
    report.filled = namesOf(run.pulled);
  }
  report.outcome = report.failure ? SustainSyncOutcome::failed : SustainSyncOutcome::ok;
  report.at = clock.now();
  co_return run;
}

}  // namespace tavi
