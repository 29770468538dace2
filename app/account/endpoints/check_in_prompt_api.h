#pragma once

#include "app/account/api_client.h"

namespace tavi {

// Rings the user's phone with an invitation to check in.
class CheckInPromptApi {
 public:
  explicit CheckInPromptApi(ApiClient& api) : api_(api) {}

  // Whether the account has a phone to ring. A failed request says no.
  Task<bool> checkInPromptAvailable();
  // A ring that does not get through is lost.
  Task<> registerCheckInPrompt(QString variant);

 private:
  ApiClient& api_;
};

}  // namespace tavi
