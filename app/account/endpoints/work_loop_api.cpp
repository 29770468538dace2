#include "app/account/endpoints/work_loop_api.h"

namespace tavi {
namespace {

std::optional<WorkExperiment> experimentOf(const Json& json) {
  return json.isObject() ? WorkExperiment::fromJson(json) : std::nullopt;
}

}  // namespace

Task<ApiResult<CurrentWorkLoop>> WorkLoopApi::fetchWorkLoop() {
  constexpr char kPath[] = "/v1/work-loop/current";
  co_return readAnswer(asJsonObject(co_await api_.get(kPath), kPath), [](const Json& answer) {
    return CurrentWorkLoop{experimentOf(answer["current"]), experimentOf(answer["awaitingVerdict"])};
  });
}

Task<ApiResult<std::optional<WorkExperiment>>> WorkLoopApi::postVerdict(QString loopId, WorkVerdict verdict) {
  const JsonObject body{{"verdict", kWorkVerdicts.id(verdict)}};
  co_return readAnswer(co_await api_.post({"v1", "work-loop", loopId, "verdict"}, body), experimentOf);
}

Task<ApiResult<std::optional<WorkExperiment>>> WorkLoopApi::postTrigger(WorkTriggerSignal signal) {
  const JsonObject body{{"triggerSignal", kWorkTriggerSignals.id(signal)}};
  co_return readAnswer(co_await api_.post("/v1/work-loop/triggers", body),
                       [](const Json& answer) { return experimentOf(answer["current"]); });
}

Task<ApiResult<WorkSeenOutcome>> WorkLoopApi::markWorkLoopSeen(QString loopId) {
  const auto answer = co_await api_.post({"v1", "work-loop", loopId, "seen"});
  if (answer) co_return WorkSeenOutcome::surfaced;
  if (answer.error().status == 409) co_return WorkSeenOutcome::notOpen;
  if (answer.error().status == 404) co_return WorkSeenOutcome::notFound;
  co_return answer.error();
}

}  // namespace tavi
