#pragma once

#include <functional>
#include <span>

#include "app/account/api_client.h"
#include "app/model/check_in.h"
#include "app/store/model_store_file.h"

namespace tavi {

// Check-ins on their way to and from the account. Its callers hold the Cloud sync grant.
class MoodHistorySync {
 public:
  // Stores, durably, those of the check-ins that it does not hold yet (see `checkInsNotHeld`).
  using Keep = std::function<Result<>(std::span<const CheckIn>)>;

  MoodHistorySync(ApiClient& api, ModelStoreFile& settings, Clock& clock)
      : api_(api), settings_(settings), clock_(clock) {}

  // Fetches the next page of the history, at first that of the last thirty days. The cursor moves on only once `keep`
  // has succeeded, so a failure or a crash in between costs a second fetch and no check-in. A failure is also logged.
  Task<Result<>> pullPage(Keep keep);

  Task<ApiResult<void>> upload(CheckIn checkIn);

 private:
  QueryParameters nextPageQuery() const;

  ApiClient& api_;
  ModelStoreFile& settings_;
  Clock& clock_;
};

}  // namespace tavi
