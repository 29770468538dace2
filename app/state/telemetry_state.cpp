#include "app/state/telemetry_state.h"

#include "app/account/account_services.h"
#include "app/live/upload/telemetry_active_day.h"
#include "app/store/work_record_repository.h"
#include "base/lists.h"

namespace tavi {
namespace {

constexpr int kWorkLoopHistoryLimit = 25;

// A week, and the four before it that make its baseline.
constexpr int kDemandDays = 35;
constexpr int kFrictionDays = 30;
constexpr int kQuarterFrictionDays = 91;
constexpr int kDailySeriesDays = 120;

}  // namespace

std::span<const DemandBucket> TelemetryState::demandBucketsByTime() const {
  return demand_ ? demand_->buckets : std::span<const DemandBucket>();
}

std::span<const DemandEvent> TelemetryState::toolEvents() const {
  return demand_ ? demand_->events : std::span<const DemandEvent>();
}

DemandAvailability TelemetryState::demandAvailability() const {
  return demandAvailabilityOf(isSyncing(), demand_, lastFailure_);
}

std::optional<UnprecedentedStretch> TelemetryState::unprecedentedStretch() const {
  return aggregateRecordedDays(dailyToolCalls_, today());
}

std::optional<ElevatedRun> TelemetryState::lastSimilarRun() const {
  const auto run = unprecedentedStretch();
  const auto baseline = run ? bucketRecordsByDay(dailyToolCalls_, today()) : std::nullopt;
  if (!baseline) return std::nullopt;
  std::optional<ElevatedRun> last;
  for (const ElevatedRun& earlier : elevatedRuns(*baseline)) {
    if (earlier.end < run->start) last = earlier;
  }
  return last;
}

Task<ApiResult<DemandReading>> TelemetryState::fetchLastDays(int days, QString granularity) {
  const Date tomorrow = today().plusDays(1);
  return account().toolTelemetry.fetchToolDemand(tomorrow.plusDays(-days).midnight(), tomorrow.midnight(), granularity);
}

Task<ApiResult<void>> TelemetryState::syncDemand() {
  const auto reading = co_await fetchLastDays(kDemandDays, "day");
  if (reading) {
    demand_ = *reading;
    sortBy(demand_->buckets, &DemandBucket::localStart);
    lastFailure_.reset();
    co_await loadDailyToolCalls();
  } else if (reading.error().kind == ApiError::Kind::identityRequired || reading.error().status == 401) {
    lastFailure_ = DemandFetchFailure::unauthorised;
  } else {
    logLine("[tavi.demand] demand fetch failed: {}", reading.error().message);
    lastFailure_ = DemandFetchFailure::other;
  }

  const auto rings = co_await account().toolTelemetry.fetchRingSignals();
  ringSignals_ = rings ? std::optional(*rings) : std::nullopt;
  if (ringSignals_ && ringSignals_->date) trackTelemetryActiveDay(settingsFile(), account().usage, today());
  notifyListeners();
  if (!reading) co_return reading.error();
  co_return {};
}

Task<> TelemetryState::loadDailyToolCalls() {
  const auto reading = co_await fetchLastDays(kDailySeriesDays, "day");
  if (!reading) co_return;
  dailyToolCalls_.clear();
  for (const DemandBucket& bucket : reading->buckets) dailyToolCalls_[bucket.date.localDate()] = bucket.toolCallCount;
}

Task<ApiResult<void>> TelemetryState::syncProjects() {
  const auto periods = co_await account().projectTelemetry.fetchProjects();
  if (!periods) co_return periods.error();
  projectPeriods_ = *periods;
  notifyListeners();
  co_return {};
}

void TelemetryState::refreshMonthFriction() {
  if (!isSyncing() || !frictionRead_.isIdle()) return;
  frictionRead_.start([this]() -> Task<> {
    const Date day = today();
    const auto reading = co_await fetchLastDays(kFrictionDays, "hour");
    if (!reading) logLine("TaviController.refreshDayAroundSession demand: {}", reading.error().message);
    monthFriction_ = reading ? frictionFromReading(*reading) : DayFrictionSummary();
    monthRead_ = reading ? FrictionRead{day, std::nullopt} : FrictionRead{std::nullopt, now()};
    notifyListeners();
  });
}

const DayFrictionSummary& TelemetryState::frictionSummaryFor(DashboardRange range) const {
  static const DayFrictionSummary kNone;
  if (range == DashboardRange::month) return monthFriction_;
  if (range == DashboardRange::quarter) return quarterFriction_;
  return kNone;
}

bool TelemetryState::frictionDue(const FrictionRead& read) const {
  constexpr Duration kRetryAfter = 5min;
  if (read.readOn == today()) return false;
  return !read.failedAt || now() - *read.failedAt >= kRetryAfter;
}

void TelemetryState::refreshFrictionFor(DashboardRange range) {
  if (range == DashboardRange::month && frictionDue(monthRead_)) refreshMonthFriction();
  if (range != DashboardRange::quarter || !isSyncing() || !quarterReading_.isIdle() || !frictionDue(quarterRead_))
    return;
  quarterReading_.start([this]() -> Task<> {
    const Date day = today();
    const auto reading = co_await fetchLastDays(kQuarterFrictionDays, "hour");
    if (!reading) logLine("TelemetryState.refreshFrictionFor quarter: {}", reading.error().message);
    quarterFriction_ = reading ? frictionFromReading(*reading) : DayFrictionSummary();
    quarterRead_ = reading ? FrictionRead{day, std::nullopt} : FrictionRead{std::nullopt, now()};
    notifyListeners();
  });
}

void TelemetryState::refreshWorkLoopHistory() {
  if (!historyRead_.isIdle()) return;
  if (!isSyncing()) {
    workLoopHistory_.emplace();
    return;
  }
  historyRead_.start([this]() -> Task<> { std::ignore = co_await syncWorkLoopHistory(); });
}

Future<> TelemetryState::markWorkLoopSeen(const QString& loopId) {
  if (!isSyncing() || !seenLoops_.insert(loopId).second) return seenReports_.share([]() -> Task<> { co_return; }());
  return seenReports_.share(reportSeen(loopId));
}

Task<> TelemetryState::reportSeen(QString loopId) {
  const auto seen = co_await account().workLoop.markWorkLoopSeen(loopId);
  if (seen) co_return;
  logLine("[work-loop] seen not reported: {}", describeErrorKind(seen.error()));
  seenLoops_.erase(loopId);
}

Task<ApiResult<void>> TelemetryState::syncWorkLoopHistory() {
  const auto answer =
      co_await account().apiClient.get("/v1/work-loop/history", {{"limit", QString::number(kWorkLoopHistoryLimit)}});
  workLoopHistoryFailed_ = !answer;
  if (answer) workLoopHistory_ = answer->get("experiments", std::vector<WorkExperiment>());
  notifyListeners();
  if (!answer) co_return answer.error();
  co_return {};
}

Task<ApiResult<void>> TelemetryState::syncWorkExperiment(bool quiet) {
  if (quiet) {
    if (std::exchange(workExperiment_, std::nullopt)) notifyListeners();
    co_return {};
  }
  const auto loop = co_await account().workLoop.fetchWorkLoop();
  if (!loop) co_return loop.error();
  std::optional<WorkExperiment> experiment = loop->awaitingVerdict ? loop->awaitingVerdict : loop->current;
  if (std::exchange(workExperiment_, std::move(experiment)) != workExperiment_) notifyListeners();
  co_return {};
}

Task<Result<>> TelemetryState::answerWorkExperiment(QString experimentId, WorkVerdict verdict) {
  const auto sent = co_await account().workLoop.postVerdict(experimentId, verdict);
  if (!sent) {
    co_return Error{fmt("Your answer could not be sent ({}). Try again in a moment.", describeErrorKind(sent.error()))};
  }
  refreshWorkLoopHistory();
  if (workExperiment_ && workExperiment_->id == experimentId) {
    workExperiment_->verdict = verdict;
    notifyListeners();
  }
  co_return Result<>{};
}

void TelemetryState::forget() {
  historyRead_.cancelAll();
  frictionRead_.cancelAll();
  quarterReading_.cancelAll();
  demand_.reset();
  lastFailure_.reset();
  ringSignals_.reset();
  projectPeriods_.reset();
  monthFriction_ = {};
  quarterFriction_ = {};
  monthRead_ = {};
  quarterRead_ = {};
  dailyToolCalls_.clear();
  workLoopHistory_.reset();
  workLoopHistoryFailed_ = false;
  workExperiment_.reset();
  notifyListeners();
}

}  // namespace tavi
