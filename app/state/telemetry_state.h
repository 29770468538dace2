#pragma once

#include <set>
#include <span>

#include "app/account/api_result.h"
#include "app/metrics/trends/daily_baseline.h"
#include "app/model/demand_reading.h"
#include "app/model/project_periods.h"
#include "app/model/work_experiment.h"
#include "app/readings/load/demand/demand_card.h"
#include "app/readings/load/demand/hourly_friction.h"
#include "app/state/state_area.h"

namespace tavi {

// What the account has made of the paired tools' telemetry. It is fetched only while syncing, and never stored.
class TelemetryState final : public StateArea {
 public:
  explicit TelemetryState(const StateServices& services) : StateArea(services) {}

  // The last five weeks by the day, its buckets earliest first; nothing until an answer has come.
  const std::optional<DemandReading>& lastDemandReading() const { return demand_; }
  std::span<const DemandBucket> demandBucketsByTime() const;
  // The checkpoints of that reading, earliest first.
  std::span<const DemandEvent> toolEvents() const;
  DemandAvailability demandAvailability() const;

  const std::optional<RingSignalDay>& ringSignals() const { return ringSignals_; }
  const std::optional<ProjectPeriods>& projectPeriods() const { return projectPeriods_; }
  const DayFrictionSummary& monthFriction() const { return monthFriction_; }
  // The hourly friction of the month or the quarter that ends today; empty for the other ranges, and until read.
  const DayFrictionSummary& frictionSummaryFor(DashboardRange range) const;

  // Tool calls by day for the last 120, and the record run of them that ends today.
  const DailySeries& dailyToolCalls() const { return dailyToolCalls_; }
  std::optional<UnprecedentedStretch> unprecedentedStretch() const;
  // The latest stretch of three or more elevated days that ended before that run began.
  std::optional<ElevatedRun> lastSimilarRun() const;

  // The experiments that the account has followed, newest first; nothing until they have been read. Without the
  // user's grant to sync, none.
  const std::optional<std::vector<WorkExperiment>>& workLoopHistory() const { return workLoopHistory_; }
  // The last read failed; what was read before stays.
  bool workLoopHistoryFailed() const { return workLoopHistoryFailed_; }
  void refreshWorkLoopHistory();
  // The work loop's experiment of the moment: the one that waits for its verdict, else the one offered or running.
  // Nothing while care holds the user quiet, and until it has been read.
  const std::optional<WorkExperiment>& workExperiment() const { return workExperiment_; }
  // Tells the work loop how an experiment went, and reads the history again.
  Task<Result<>> answerWorkExperiment(QString experimentId, WorkVerdict verdict);
  // Tells the account that a loop was shown, once a run for each id, and only while syncing. A call that fails is
  // forgotten, so that the next showing tells it again.
  Future<> markWorkLoopSeen(const QString& loopId);
  void refreshMonthFriction();
  // Reads the range's hours while syncing, unless they were read today; after a failure, again five minutes on.
  void refreshFrictionFor(DashboardRange range);

  // Steps of the sync pass.
  Task<ApiResult<void>> syncDemand();
  Task<ApiResult<void>> syncProjects();
  Task<ApiResult<void>> syncWorkLoopHistory();
  // With `quiet`, nothing is asked and the experiment held goes.
  Task<ApiResult<void>> syncWorkExperiment(bool quiet);
  void forget();

 private:
  Task<ApiResult<DemandReading>> fetchLastDays(int days, QString granularity);
  Task<> loadDailyToolCalls();
  Task<> reportSeen(QString loopId);

  std::optional<DemandReading> demand_;
  std::optional<DemandFetchFailure> lastFailure_;
  std::optional<RingSignalDay> ringSignals_;
  std::optional<ProjectPeriods> projectPeriods_;
  DayFrictionSummary monthFriction_;
  struct FrictionRead {
    std::optional<Date> readOn;
    std::optional<DateTime> failedAt;
  };
  bool frictionDue(const FrictionRead& read) const;
  DayFrictionSummary quarterFriction_;
  FrictionRead monthRead_;
  FrictionRead quarterRead_;
  DailySeries dailyToolCalls_;
  std::optional<std::vector<WorkExperiment>> workLoopHistory_;
  bool workLoopHistoryFailed_ = false;
  std::optional<WorkExperiment> workExperiment_;
  TaskScope historyRead_;
  std::set<QString> seenLoops_;
  TaskScope seenReports_;
  TaskScope frictionRead_;
  TaskScope quarterReading_;
};

}  // namespace tavi
