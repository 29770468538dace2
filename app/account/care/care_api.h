#pragma once

#include <optional>
#include <vector>

#include "app/account/api_client.h"
#include "app/model/care.h"
#include "app/model/clinician_suggestion.h"

// The calls of an account that belongs to a care programme. They keep no state.
namespace tavi {

class CareApi {
 public:
  explicit CareApi(ApiClient& api) : api_(api) {}

  Task<ApiResult<CarePathway>> pathway();
  Task<ApiResult<std::vector<CareAssistanceRequest>>> listRequests();
  // The first that is still waiting. Nothing also after any failure.
  Task<std::optional<CareAssistanceRequest>> openRequest();
  Task<ApiResult<CareAssistanceRequest>> requestAssistance();
  Task<ApiResult<std::optional<CareAssistanceRequest>>> cancelRequest(QString id);

  // The empty offer when there is none.
  Task<ApiResult<CareBridgeOffer>> fetchBridgeOffer();
  Task<ApiResult<void>> respondToBridgeOffer(QString offerId, CareBridgeAnswer answer);
  // Whether the programme has asked that the user be held quiet. An answer without the flag reads as not quiet.
  Task<ApiResult<bool>> fetchQuiet();

 private:
  ApiClient& api_;
};

class CareSuggestionApi {
 public:
  explicit CareSuggestionApi(ApiClient& api) : api_(api) {}

  Task<ApiResult<std::optional<ClinicianSuggestion>>> fetchSuggestion();
  // The suggestion as the backend now holds it; nothing when it holds none of that id.
  Task<ApiResult<std::optional<ClinicianSuggestion>>> respond(QString suggestionId, bool accept);
  // Succeeds only on the backend's receipt.
  Task<Result<void, ClinicianOutcomeRefusal>> postOutcome(QString suggestionId, ClinicianMoveOutcome outcome);

 private:
  ApiClient& api_;
};

}  // namespace tavi
