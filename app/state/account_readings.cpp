#include "app/state/account_readings.h"

#include "app/account/account_services.h"
#include "app/readings/load/sustain/sustain_axes.h"
#include "app/readings/load/workload/context_workload.h"
#include "app/state/check_in_state.h"
#include "app/state/telemetry_state.h"
#include "base/lists.h"

namespace tavi {
namespace {

constexpr int kWellbeingHistoryDays = 14;
constexpr int kAxisTuningVersion = 1;

QStringList namesOf(const std::vector<SustainAxisPayload>& axes, bool onlyWithValue = false) {
  QStringList names;
  for (const SustainAxisPayload& axis : axes) {
    if (axis.value || !onlyWithValue) names << kSustainAxes[axis.axis].name;
  }
  return names;
}

}  // namespace

bool AccountReadings::tlxSelfReportDue() const {
  const TlxWeekScores* const week = currentWeekScores(held_.inferredWeeks, today());
  return week && !settingIsDay("tavi_tlx_micro_skipped_for_week", today().weekStart()) &&
         !tlxRecordFor(repository().loadTlxSelfReports().valueOr({}), week->weekStart);
}

Task<ApiResult<void>> AccountReadings::refreshWellbeingMetrics() {
  ApiClient& api = account().apiClient;
  const QueryParameters range{{"from", today().plusDays(-kWellbeingHistoryDays).midnight().toIso()},
                              {"to", today().midnight().toIso()},
                              {"granularity", "day"}};
  const auto earlier = co_await api.get("/api/wellbeing/metrics/range", range);
  if (earlier && earlier->isArray()) held_.earlierWellbeing = *earlier->as<std::vector<WellbeingMetricsBucket>>();
  const auto latest = co_await api.get("/api/wellbeing/metrics/latest");
  if (latest && latest->isObject()) held_.latestWellbeing = latest->as<WellbeingMetricsBucket>();
  notifyListeners();
  co_return withoutBody(earlier ? latest : earlier);
}

Task<ApiResult<void>> AccountReadings::refreshCareSuggestion() {
  const auto fetched = co_await account().careSuggestions.fetchSuggestion();
  if (!fetched) co_return fetched.error();
  const auto suggestion = suggestionAfterFetch(held_.careSuggestion, *fetched);
  if (std::exchange(held_.careSuggestion, suggestion) != suggestion) notifyListeners();
  co_return {};
}

Task<ApiResult<void>> AccountReadings::syncTlxWeekly() {
  const auto userId = co_await account().session.readUserId();
  if (!userId) co_return {};
  const auto weeks = co_await account().weeklyMetrics.fetchWeeklyScores(*userId);
  if (!weeks) co_return {};
  held_.inferredWeeks = *weeks;
  notifyListeners();

  const Date week = today().weekStart();
  auto stored = asStepResult(repository().syncWeeklyReadingPairs(now(), *weeks));
  if (stored) stored = keepPrediction(TlxPrediction::make(isCalibrated(), *weeks, now(), week));
  if (!stored) co_return stored;

  const auto byContext = co_await account().weeklyMetrics.fetchWeeklyByContext(*userId);
  co_return keepPrediction(byContext ? hotspotPrediction(isCalibrated(), *byContext, now(), week) : std::nullopt);
}

bool AccountReadings::isCalibrated() const {
  return tlxIsCalibrated({.selfReports = int(repository().loadTlxSelfReports().valueOr({}).size()),
                          .audits = int(repository().readTlxAudits().valueOr({}).size())});
}

ApiResult<void> AccountReadings::keepPrediction(const std::optional<TlxPrediction>& prediction) {
  return asStepResult(prediction ? repository().saveTlxPrediction(*prediction) : Result<>());
}

Task<> AccountReadings::syncSustainAxes(QStringList siblingFailures) {
  SustainSyncReport report{.at = now(), .siblingFailures = siblingFailures};
  report.account = co_await account().session.readUserId();
  co_await exchangeAxes(report);
  logLine("{}", report.logLine());
  held_.lastSustainSync = report;
  notifyListeners();
}

Task<> AccountReadings::exchangeAxes(SustainSyncReport& report) {
  const auto fail = [&report](const char* step, const ApiError& error) {
    report.outcome = SustainSyncOutcome::failed;
    if (!report.failure) report.failure = fmt("{}: {}", step, describeErrorKind(error));
  };
  SustainAxesApi& api = account().sustainAxes;
  const auto thisWeek = axesSince(weekStartOf(now()));
  if (thisWeek.empty()) co_return;
  report.outcome = SustainSyncOutcome::ok;
  report.pushed = namesOf(thisWeek);
  report.pushedWithValue = namesOf(thisWeek, true);
  const auto pushed = co_await api.uploadAxes(today().weekStart(), "calendar", kAxisTuningVersion, thisWeek);
  if (!pushed) fail("push", pushed.error());

  const auto current = co_await api.fetchCurrentAxes(today());
  if (!current) co_return fail("read", current.error());
  report.remoteRead = true;
  report.remoteIsRolling = current->window == "rolling";
  report.remoteReturned = int(current->readings.size());
  report.remoteWithValue = namesOf(current->readings, true);
  if (!report.remoteIsRolling) co_return;

  const auto rolled = co_await api.uploadAxes(today(), "rolling", kAxisTuningVersion, axesSince(std::nullopt));
  if (!rolled) fail("push_rolling", rolled.error());
  held_.pulledAxes = pairedDeviceAxes(current->readings);
  report.filled = namesOf(held_.pulledAxes);
}

std::vector<SustainAxisPayload> AccountReadings::axesSince(std::optional<DateTime> start) const {
  return sustainPayloads(computeSustainAxes(checkIns_.earliestFirst(), telemetry_.demandBucketsByTime(), now(),
                                            {.days = 7, .start = start}));
}

void AccountReadings::forget() {
  held_ = {};
  notifyListeners();
}

}  // namespace tavi
