#pragma once

#include "app/account/api_client.h"

// Confirming, for the user, a pairing that a tool opened with the account. `toolPairingFailureFor` reads the errors.
namespace tavi {

// By the code that the tool showed, typed with any spacing.
Task<ApiResult<void>> confirmToolPairingCode(ApiClient& api, QString code, QString deviceId);

// By the two values of a pairing link.
Task<ApiResult<void>> confirmToolPairingSession(ApiClient& api, QString sessionId, QString secret, QString deviceId);

}  // namespace tavi
