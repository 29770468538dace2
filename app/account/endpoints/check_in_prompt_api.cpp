#include "app/account/endpoints/check_in_prompt_api.h"

namespace tavi {
namespace {

constexpr char kPath[] = "/v1/notifications/checkin-prompt";

}  // namespace

Task<bool> CheckInPromptApi::checkInPromptAvailable() {
  const ApiResult<> answer = co_await api_.get(kPath);
  co_return answer && answer->get("deviceRegistered", false);
}

Task<> CheckInPromptApi::registerCheckInPrompt(QString variant) {
  static_cast<void>(co_await api_.post(kPath, JsonObject{{"variant", variant}}));
}

}  // namespace tavi
