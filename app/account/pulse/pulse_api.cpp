#include "app/account/pulse/pulse_api.h"

#include "base/lists.h"
#include "base/log.h"

namespace tavi {
namespace {

constexpr ApiAuthMode kAuth = ApiAuthMode::bearerToken;

PulseDueWave readDueWave(const Json& body) {
  if (!body["due"].isTrue()) return {};
  return {true, textFormOf(body["waveId"]), body.nullable<QString>("instrument")};
}

std::vector<PulseModule> readModules(const Json& body) {
  return readObjects<PulseModule>(body.nullable<JsonArray>("modules"));
}

std::optional<PulseSession> readPulseSession(const Json& body) {
  const auto id = textFormOf(body["sessionId"]);
  checkMemberTypes<double>(body, {"version"});
  return id && body.nullable<QString>("instrument") ? std::optional(PulseSession{*id}) : std::nullopt;
}

Task<ApiResult<std::optional<OfferedWave>>> findDueWave(PulseApi& pulse) {
  const auto wave = co_await pulse.due();
  if (!wave) co_return wave.error();
  if (!wave->due) co_return std::nullopt;
  const auto modules = co_await pulse.modules();
  if (!modules) co_return modules.error();
  const auto* asked = firstWhere(*modules, [&](const PulseModule& each) { return each.key == wave->instrument; });
  co_return asked ? std::optional(OfferedWave{*asked}) : std::nullopt;
}

}  // namespace

Task<ApiResult<PulseDueWave>> PulseApi::due() {
  co_return readAnswer(co_await api_.get("/api/pulse/due", {}, kAuth), readDueWave);
}

Task<ApiResult<std::vector<PulseModule>>> PulseApi::modules() {
  co_return readAnswer(co_await api_.get("/api/pulse/modules", {}, kAuth), readModules);
}

Task<ApiResult<std::optional<PulseSession>>> PulseApi::startSession() {
  co_return readAnswer(co_await api_.post("/api/pulse/sessions", {}, kAuth), readPulseSession);
}

Task<ApiResult<int>> PulseApi::answer(QString sessionId, int itemId, int value) {
  const JsonObject body{{"itemId", itemId}, {"value", value}};
  co_return readAnswer(co_await api_.post({"api", "pulse", "sessions", sessionId, "answers"}, body, kAuth),
                       [](const Json& reply) { return reply.nullable<int>("answered").value_or(0); });
}

Task<ApiResult<void>> PulseApi::complete(QString sessionId) {
  co_return withoutBody(co_await api_.post({"api", "pulse", "sessions", sessionId, "complete"}, {}, kAuth));
}

Task<ApiResult<void>> PulseApi::skip(QString sessionId) {
  co_return withoutBody(co_await api_.post({"api", "pulse", "sessions", sessionId, "skip"}, {}, kAuth));
}

Task<std::optional<OfferedWave>> checkDueWave(PulseApi& pulse) {
  const auto wave = co_await findDueWave(pulse);
  if (!wave) logLine("checkDueWave failed: {}", wave.error().message);
  co_return wave.valueOr(std::nullopt);
}

}  // namespace tavi
