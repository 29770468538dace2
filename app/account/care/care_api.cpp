#include "app/account/care/care_api.h"

#include "app/account/endpoints/clinician_outcome_refusal.h"
#include "base/lists.h"

namespace tavi {
namespace {

constexpr char kAssistancePath[] = "/v1/care/assistance";

std::optional<ClinicianSuggestion> parseCareSuggestionResponse(const Json& body) {
  return ClinicianSuggestion::fromJson(body["suggestion"].isObject() ? body["suggestion"] : body);
}

bool isOutcomeReceipt(const Json& body) {
  return !body.get<QString>("id", {}).isEmpty() && kClinicianMoveOutcomes.fromId(body.get<QString>("outcome"));
}

}  // namespace

Task<ApiResult<CarePathway>> CareApi::pathway() {
  constexpr char kPath[] = "/v1/care/assistance/pathway";
  co_return readAnswer(asJsonObject(co_await api_.get(kPath), kPath), CarePathway::fromJson);
}

Task<ApiResult<std::vector<CareAssistanceRequest>>> CareApi::listRequests() {
  co_return readAnswer(co_await api_.get(kAssistancePath), readObjects<CareAssistanceRequest>);
}

Task<std::optional<CareAssistanceRequest>> CareApi::openRequest() {
  const auto requests = (co_await listRequests()).valueOr({});
  const auto* open = firstWhere(requests, &CareAssistanceRequest::isOpen);
  co_return open ? std::optional(*open) : std::nullopt;
}

Task<ApiResult<CareAssistanceRequest>> CareApi::requestAssistance() {
  co_return readAnswer(asJsonObject(co_await api_.post(kAssistancePath), kAssistancePath),
                       CareAssistanceRequest::fromJson);
}

Task<ApiResult<std::optional<CareAssistanceRequest>>> CareApi::cancelRequest(QString id) {
  co_return readAnswer(co_await api_.post({"v1", "care", "assistance", id, "cancel"}), [](const Json& body) {
    return body.isObject() ? std::optional(CareAssistanceRequest::fromJson(body)) : std::nullopt;
  });
}

Task<ApiResult<CareBridgeOffer>> CareApi::fetchBridgeOffer() {
  co_return readAnswer(co_await api_.get("/v1/care-bridge/current"), CareBridgeOffer::fromJson);
}

Task<ApiResult<void>> CareApi::respondToBridgeOffer(QString offerId, CareBridgeAnswer answer) {
  const JsonObject body{{"answer", kCareBridgeAnswers.id(answer)}};
  co_return withoutBody(co_await api_.post({"v1", "care-bridge", offerId, "respond"}, body));
}

Task<ApiResult<bool>> CareApi::fetchQuiet() {
  co_return readAnswer(co_await api_.get("/v1/care/quiet"), [](const Json& body) { return body.get("quiet", false); });
}

Task<ApiResult<std::optional<ClinicianSuggestion>>> CareSuggestionApi::fetchSuggestion() {
  co_return readAnswer(co_await api_.get("/v1/care/suggestion"), parseCareSuggestionResponse);
}

Task<ApiResult<std::optional<ClinicianSuggestion>>> CareSuggestionApi::respond(QString suggestionId, bool accept) {
  const auto answer = co_await api_.post({"v1", "care", "suggestion", suggestionId, accept ? "accept" : "decline"});
  if (!answer && answer.error().status == 404) co_return std::nullopt;
  co_return readAnswer(answer, parseCareSuggestionResponse);
}

Task<Result<void, ClinicianOutcomeRefusal>> CareSuggestionApi::postOutcome(QString suggestionId,
                                                                           ClinicianMoveOutcome outcome) {
  const JsonObject body{{"outcome", kClinicianMoveOutcomes.id(outcome)}};
  const auto answer = co_await api_.post({"v1", "care", "suggestion", suggestionId, "outcome"}, body);
  if (!answer) co_return clinicianOutcomeRefusalFor(answer.error());
  if (!isOutcomeReceipt(*answer)) co_return ClinicianOutcomeRefusal::unreachable;
  co_return {};
}

}  // namespace tavi
