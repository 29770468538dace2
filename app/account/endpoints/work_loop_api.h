#pragma once

#include "app/account/api_client.h"
#include "app/model/work_experiment.h"

namespace tavi {

struct CurrentWorkLoop {
  std::optional<WorkExperiment> current;
  std::optional<WorkExperiment> awaitingVerdict;
};

enum class WorkSeenOutcome { surfaced, notOpen, notFound };

// The weekly experiment that the account offers and follows.
class WorkLoopApi {
 public:
  explicit WorkLoopApi(ApiClient& api) : api_(api) {}

  Task<ApiResult<CurrentWorkLoop>> fetchWorkLoop();
  Task<ApiResult<std::optional<WorkExperiment>>> postVerdict(QString loopId, WorkVerdict verdict);
  Task<ApiResult<std::optional<WorkExperiment>>> postTrigger(WorkTriggerSignal signal);
  Task<ApiResult<WorkSeenOutcome>> markWorkLoopSeen(QString loopId);

 private:
  ApiClient& api_;
};

}  // namespace tavi
