#include "app/live/upload/tool_pairing.h"

#include "base/text.h"

namespace tavi {

Task<ApiResult<void>> confirmToolPairingCode(ApiClient& api, QString code, QString deviceId) {
  code = collapseWhitespace(code).remove(u' ');
  const auto answer =
      co_await api.post("/v1/tool-pairing-sessions/confirm-device-code",
                        JsonObject{{"deviceCode", code}, {"deviceId", deviceId}}, ApiAuthMode::bearerToken);
  const bool mayBeOtherKindOfCode = !answer && (answer.error().status == 404 || answer.error().status >= 500);
  if (!mayBeOtherKindOfCode) co_return withoutBody(answer);
  co_return withoutBody(co_await api.post("/v1/tool-pairing-sessions/confirm-by-code",
                                          JsonObject{{"code", code}, {"deviceId", deviceId}},
                                          ApiAuthMode::bearerToken));
}

Task<ApiResult<void>> confirmToolPairingSession(ApiClient& api, QString sessionId, QString secret, QString deviceId) {
  const ApiPath path{"v1", "tool-pairing-sessions", sessionId, "confirm"};
  co_return withoutBody(
      co_await api.post(path, JsonObject{{"secret", secret}, {"deviceId", deviceId}}, ApiAuthMode::bearerToken));
}

}  // namespace tavi
