#include "app/studies/server_consents.h"

#include "base/lists.h"
#include "base/log.h"

namespace tavi {
namespace {

constexpr char kGrantPath[] = "/api/consent/odc/grant";
constexpr int kDesktopAppChannel = 7;

ConsentType historicalImport() { return {"HistoricalImport", 507}; }
ConsentType semanticWorkSignals() { return {"SemanticWorkSignals", 505}; }

Task<ApiResult<JsonArray>> allActiveConsents(ApiClient& api) {
  const auto answer = co_await api.get("/api/consent/active");
  if (!answer) co_return answer.error();
  if (!answer->isArray()) co_return ApiError::unexpectedShape("active-consent");
  co_return answer->items();
}

JsonArray ofType(const JsonArray& consents, const ConsentType& type) {
  return filtered(consents, [&](const Json& consent) {
    return consent["consentType"] == Json(type.name) || consent["consentType"] == Json(type.code);
  });
}

Task<ApiResult<JsonArray>> activeConsents(ApiClient& api, ConsentType type) {
  const auto consents = co_await allActiveConsents(api);
  if (!consents) co_return consents.error();
  co_return ofType(*consents, type);
}

StoreIds historySourcesIn(const JsonArray& consents) {
  StoreIds sources;
  for (const Json& consent : ofType(consents, historicalImport())) {
    const Json metadata = Json::parse(consent.get<QString>("metadataJson", {})).valueOr({});
    for (const Json& source : metadata["sources"].items()) {
      if (const auto id = nonBlank(source.as<QString>())) sources.insert(*id);
    }
  }
  return sources;
}

JsonObject grantBody(const QString& userId, int consentCode, const QString& screenContext, int durationDays) {
  return {{"userId", userId},
          {"consentType", consentCode},
          {"channel", kDesktopAppChannel},
          {"screenContext", screenContext},
          {"durationDays", durationDays}};
}

Task<ApiResult<void>> revokeAll(ApiClient& api, ConsentType type, QString reason, bool strict) {
  const auto consents = co_await activeConsents(api, type);
  if (!consents) co_return consents.error();
  QStringList ids;
  for (const Json& consent : *consents) {
    if (const QString id = consent.get<QString>("id", {}); !id.isEmpty()) ids.append(id);
  }
  if (strict && ids.isEmpty())
    co_return ApiError{ApiError::Kind::invalid, fmt("No active {} lease to revoke", type.name)};

  const JsonObject body{{"reason", reason}, {"channel", kDesktopAppChannel}};
  for (const QString& id : ids) {
    if (const auto revoked = co_await api.post({"api", "consent", id, "revoke"}, body); !revoked)
      co_return revoked.error();
  }
  co_return {};
}

}  // namespace

Task<std::optional<bool>> WorkSignalsConsentApi::isActive() {
  const auto consents = co_await activeConsents(api_, semanticWorkSignals());
  co_return consents ? std::optional(!consents->empty()) : std::nullopt;
}

Task<std::optional<StoreIds>> HistoricalImportApi::activeSources() {
  const auto consents = co_await allActiveConsents(api_);
  if (!consents) co_return std::nullopt;
  co_return historySourcesIn(*consents);
}

Task<std::optional<ActiveConsents>> readActiveConsents(ApiClient& api) {
  const auto consents = co_await allActiveConsents(api);
  if (!consents) co_return std::nullopt;
  co_return ActiveConsents{historySourcesIn(*consents), !ofType(*consents, semanticWorkSignals()).empty()};
}

Task<std::optional<HistoryGrantFailure>> HistoricalImportApi::grant(QString userId, QString screenContext,
                                                                    StoreIds sources, int durationDays) {
  if (sources.empty()) co_return HistoryGrantFailure::noSources();
  JsonObject body = grantBody(userId, historicalImport().code, screenContext, durationDays);
  body.set("metadata",
           JsonObject{{"sources", JsonArray(sources.begin(), sources.end())}, {"privacy_mode", "metadata_only"}});
  const auto answer = co_await api_.post(kGrantPath, body);
  if (answer) co_return std::nullopt;

  const ApiError& error = answer.error();
  const auto failure = HistoryGrantFailure::fromResponse(error.status, error.body, error.message);
  logLine("[history-import] grant failed: {}", failure.toText());
  co_return failure;
}

Task<bool> HistoricalImportApi::revoke(bool strict) {
  co_return (co_await revokeAll(api_, historicalImport(), "Turned off by the person", strict)).ok();
}

Task<ApiResult<void>> StudyCardConsentService::grant(int consentCode, int durationDays, QString userId) {
  if (consentCode == historicalImport().code)
    co_return ApiError{ApiError::Kind::invalid, "HistoricalImport is granted through HistoricalImportApi"};
  co_return withoutBody(co_await api_.post(kGrantPath, grantBody(userId, consentCode, "study_card", durationDays)));
}

Task<ApiResult<void>> StudyCardConsentService::revoke(ConsentType type, bool strict) {
  return revokeAll(api_, std::move(type), "Turned off on the study card", strict);
}

}  // namespace tavi
