#include "app/account/support/support_requests.h"

#include <QSysInfo>

#include "base/log.h"
#include "base/text.h"
#include "base/version.h"

namespace tavi {
namespace {

constexpr std::array kKnownStatuses{std::pair{"received", "Received"}, std::pair{"triaged", "Triaged"},
                                    std::pair{"planned", "Planned"},   std::pair{"in_progress", "In progress"},
                                    std::pair{"shipped", "Shipped"},   std::pair{"closed", "Closed"}};

std::optional<QString> textOrThrow(const Json& json, QAnyStringView key) {
  const Json& value = json[key];
  if (value.isNull()) return std::nullopt;
  return json.require<QString>(key);
}

}  // namespace

SupportRequestStatus SupportRequestStatus::fromWire(const std::optional<QString>& wire) {
  if (!wire || wire->isEmpty()) return {};
  return {*wire};
}

QString SupportRequestStatus::label() const {
  for (const auto& [known, label] : kKnownStatuses) {
    if (wire == QLatin1StringView(known)) return label;
  }
  return "Open";
}

SupportRequest SupportRequest::fromJson(const Json& json) {
  const auto requestId = textOrThrow(json, "requestId");
  const auto id = textOrThrow(json, "id");
  (void)textOrThrow(json, "type");
  return {.id = requestId.value_or(id.value_or("")),
          .title = textOrThrow(json, "title").value_or(""),
          .status = SupportRequestStatus::fromWire(textOrThrow(json, "status"))};
}

Json SupportRequestDraft::toJson() const {
  const bool hasDiagnostics = diagnostics && !diagnostics->deviceInfo.empty();
  return JsonObject{
      {"type", kSupportRequestTypes.id(type)},
      {"title", title},
      {"body", body},
      {"appVersion", omitIfNull(appVersion)},
      {"os", omitIfNull(os)},
      {"diagnostics",
       onlyIf(hasDiagnostics, JsonObject{{"deviceInfo", diagnostics ? Json(diagnostics->deviceInfo) : Json()}})}};
}

SupportRequestDraft composeSupportRequest(const UsageAnalytics& usage, SupportRequestType type, QString title,
                                          QString body, const QString& screen, bool withDiagnostics,
                                          const JsonObject& extra) {
  SupportRequestDraft draft{.type = type, .title = std::move(title), .body = std::move(body)};
  draft.appVersion = appVersion() + "+" + appBuildNumber();
  if (const QString os = QSysInfo::prettyProductName(); !os.isEmpty()) draft.os = os;
  if (withDiagnostics) {
    JsonObject info{{"current_screen", screen}, {"platform", "macos"}};
    info.merge(extra);
    if (const auto distinctId = usage.distinctId(); distinctId && !distinctId->isEmpty())
      info.set("posthog_distinct_id", *distinctId);
    draft.diagnostics = SupportRequestDiagnostics{std::move(info)};
  }
  return draft;
}

QString apiErrorText(const Json& body) {
  if (body.isString()) return body.as<QString>()->toLower();
  for (const char* key : {"error", "code", "errorCode", "title", "detail"}) {
    if (const auto text = body.get<QString>(key); text && !text->isEmpty()) return text->toLower();
  }
  return {};
}

SupportRequestError supportRequestErrorFor(const ApiError& error) {
  const QString text = apiErrorText(error.body);
  if (error.status == 429 || text.contains("limit")) return SupportRequestError::dailyLimitReached;
  if (error.status == 400 || error.status == 422) {
    if (text.contains("installation")) return SupportRequestError::installationRequired;
    if (text.contains("type")) return SupportRequestError::invalidType;
  }
  return SupportRequestError::failed;
}

Task<SupportRequestReceipt> SupportRequestsApi::submit(SupportRequestDraft draft, QString installationId) {
  JsonObject body{{"frontendId", kSupportFrontendId}};
  if (!installationId.isEmpty()) body.append("installationId", installationId);
  body.merge(draft.toJson().members());
  const auto answer = co_await api_.post("/v1/support/requests", body);
  if (!answer) co_return {.error = supportRequestErrorFor(answer.error())};
  if (!answer->isObject()) co_return {.error = SupportRequestError::failed};
  co_return {.request = SupportRequest{.id = answer->get<QString>("requestId", ""),
                                       .title = draft.title,
                                       .status = SupportRequestStatus::fromWire(answer->get<QString>("status"))}};
}

Task<ApiResult<std::vector<SupportRequest>>> SupportRequestsApi::list(QString installationId) {
  QueryParameters query{{"frontendId", kSupportFrontendId}};
  if (!installationId.isEmpty()) query.emplace_back("installationId", installationId);
  const auto answer = co_await api_.get("/v1/support/requests", query);
  if (!answer) co_return answer.error();
  co_return readSupportRequests(*answer);
}

std::vector<SupportRequest> readSupportRequests(const Json& answer) {
  const Json& list = answer.isObject() ? answer["requests"] : answer;
  std::vector<SupportRequest> requests;
  int skipped = 0;
  for (const Json& element : list.items()) {
    if (!element.isObject()) continue;
    if (auto request = tryRead<SupportRequest>(element)) {
      requests.push_back(std::move(*request));
    } else {
      ++skipped;
    }
  }
  if (skipped > 0) logLine("[support] skipped {} requests that could not be read", skipped);
  return requests;
}

bool SupportRequests::hasOpenRequests() const {
  return std::ranges::any_of(requests_, [](const SupportRequest& request) { return request.status.isOpen(); });
}

Task<> SupportRequests::fetchSupportRequests() {
  loading_ = true;
  notifyListeners();
  if (const auto id = co_await installationId_()) {
    if (auto listed = co_await api_.list(*id)) requests_ = std::move(*listed);
  }
  loading_ = false;
  notifyListeners();
}

Task<Result<SupportRequestReceipt>> SupportRequests::submit(SupportRequestDraft draft) {
  const auto id = co_await installationId_();
  if (!id) co_return id.error();
  SupportRequestReceipt receipt = co_await api_.submit(std::move(draft), *id);
  if (!receipt.error && receipt.request) {
    requests_.insert(requests_.begin(), *receipt.request);
    notifyListeners();
  }
  co_return receipt;
}

}  // namespace tavi
