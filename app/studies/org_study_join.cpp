#include "app/studies/org_study_join.h"

#include "app/studies/org_studies.h"
#include "base/log.h"

namespace tavi {
namespace {

constexpr char kNotLiveText[] =
    "That code is not live. It may be wrong, already used, or expired. Check it with whoever gave it to you and try "
    "again.";
constexpr char kUnreachableText[] = "Could not reach Korvia to check that code. Nothing has changed. Try again.";

struct RefusedReasonInfo {
  OrgStudyJoinRefusedReason reason;
  const char* wire;
  const char* text;
};

constexpr RefusedReasonInfo kRefusedReasons[] = {
    {OrgStudyJoinRefusedReason::studyNoLongerLive, "study_no_longer_live", "This study is no longer open to join."},
    {OrgStudyJoinRefusedReason::withdrawn, "withdrawn", "You withdrew from this study, so this join can't go ahead."},
    {OrgStudyJoinRefusedReason::notEnrolled, "not_enrolled",
     "You're already in this organisation, but this join couldn't add you to the study. Nothing new was granted."},
    {OrgStudyJoinRefusedReason::grantFailed, "grant_failed", "The code was right, but joining did not fully complete."},
    {OrgStudyJoinRefusedReason::declined, "declined", "This code was already declined."},
    {OrgStudyJoinRefusedReason::unrecognised, "", "This did not go through."},
};

std::optional<OrgStudyJoinRefusedReason> reasonOf(const Json& value) {
  const auto wire = value.as<QString>();
  if (!wire) return std::nullopt;
  return refusedReasonFor(*wire);
}

ApiPath joinSessionPath(const QString& word) { return {"v1", "org-study-join-sessions", word}; }

Json codeBody(const QString& code) { return JsonObject{{"deviceCode", code.trimmed()}}; }

}  // namespace

OrgStudyJoinRefusedReason refusedReasonFor(const QString& wire) {
  for (const RefusedReasonInfo& info : kRefusedReasons) {
    if (!QString(info.wire).isEmpty() && wire == info.wire) return info.reason;
  }
  return OrgStudyJoinRefusedReason::unrecognised;
}

QString refusedReasonText(std::optional<OrgStudyJoinRefusedReason> reason) {
  return kRefusedReasons[static_cast<int>(reason.value_or(OrgStudyJoinRefusedReason::unrecognised))].text;
}

QList<OrgStudyJoinGrant> parseOrgStudyJoinGrants(const Json& grants) {
  QList<OrgStudyJoinGrant> parsed;
  for (const Json& item : grants.items()) {
    if (!item.isObject() || !item["code"].isNumber()) continue;
    const auto code = wholeNumberOf(item["code"]);
    if (!code) continue;
    parsed.append({*code, item.get<QString>("name").value_or(QString())});
  }
  return parsed;
}

std::optional<OrgStudyJoinPreview> OrgStudyJoinPreview::fromJson(const Json& json) {
  if (!json.isObject()) return std::nullopt;
  const auto organisation = json.get<QString>("organisationName");
  const auto kind = json.get<QString>("studyKind");
  const auto mode = json.get<QString>("mode");
  const auto start = utcInstantOf(json["windowStartUtc"]);
  const auto end = utcInstantOf(json["windowEndUtc"]);
  if (!organisation || !kind || !mode || !start || !end) return std::nullopt;
  return OrgStudyJoinPreview{.organisationName = *organisation,
                             .mode = *mode,
                             .windowStartUtc = *start,
                             .windowEndUtc = *end,
                             .grants = parseOrgStudyJoinGrants(json["grants"]),
                             .refusedReason = reasonOf(json["refusedReason"])};
}

std::optional<OrgStudyJoinConfirmation> OrgStudyJoinConfirmation::fromJson(const Json& json) {
  if (!json.isObject()) return std::nullopt;
  const auto status = json.get<QString>("status");
  if (status != "confirmed" && status != "refused") return std::nullopt;
  OrgStudyJoinConfirmation confirmation{.granted = parseOrgStudyJoinGrants(json["granted"])};
  if (status == "refused") {
    confirmation.status = OrgStudyJoinConfirmStatus::refused;
    confirmation.refusedReason = reasonOf(json["refusedReason"]);
  }
  return confirmation;
}

QString orgStudyJoinGrantLabel(const OrgStudyJoinGrant& grant) {
  if (const auto row = studyConsentRowFor(grant.code)) return infoOf(*row).label;
  return grant.name;
}

QString orgStudyJoinModeLabel(const OrgStudyJoinPreview& preview) {
  for (const StudyJoinMode mode : {StudyJoinMode::report, StudyJoinMode::study}) {
    if (wireIdOf(mode) == preview.mode) return labelOf(mode);
  }
  return preview.mode;
}

Task<ApiResult<OrgStudyJoinPreview>> OrgStudyJoinClient::preview(QString code) {
  const auto answer =
      co_await api_.post(joinSessionPath("preview-by-device-code"), codeBody(code), ApiAuthMode::bearerToken);
  if (!answer) co_return answer.error();
  if (auto preview = OrgStudyJoinPreview::fromJson(*answer)) co_return *std::move(preview);
  co_return ApiError{ApiError::Kind::malformed, "Unexpected join-preview response shape"};
}

Task<ApiResult<OrgStudyJoinConfirmation>> OrgStudyJoinClient::confirm(QString code) {
  const auto answer = co_await api_.post(joinSessionPath("confirm-device-code"), codeBody(code),
                                         ApiAuthMode::bearerToken, ApiRetry::off);
  if (!answer) co_return answer.error();
  if (auto confirmation = OrgStudyJoinConfirmation::fromJson(*answer)) co_return *std::move(confirmation);
  co_return ApiError{ApiError::Kind::malformed, "Unexpected join-confirm response shape"};
}

Task<ApiResult<void>> OrgStudyJoinClient::decline(QString code) {
  co_return withoutBody(
      co_await api_.post(joinSessionPath("decline-by-device-code"), codeBody(code), ApiAuthMode::bearerToken));
}

bool OrgStudyJoinModel::isBusy() const {
  using enum OrgStudyJoinConfirmStage;
  return stage_ == previewing || stage_ == confirming || stage_ == declining;
}

void OrgStudyJoinModel::failed(const ApiError& error, const char* call, OrgStudyJoinConfirmStage back) {
  if (OrgStudyJoinClient::isCodeNotLive(error)) {
    preview_.reset();
    stage_ = OrgStudyJoinConfirmStage::enteringCode;
    error_ = kNotLiveText;
  } else {
    logLine("[org-study-join] {} failed: {}", call, error.message);
    if (back == OrgStudyJoinConfirmStage::enteringCode) preview_.reset();
    stage_ = back;
    error_ = kUnreachableText;
  }
  notifyListeners();
}

Future<> OrgStudyJoinModel::lookUp(QString code) { return calls_.share(runLookUp(std::move(code))); }

template <class MakeRequest, class Keep>
Task<> OrgStudyJoinModel::runCall(const char* call, OrgStudyJoinConfirmStage during, OrgStudyJoinConfirmStage after,
                                  OrgStudyJoinConfirmStage back, MakeRequest makeRequest, Keep keep) {
  stage_ = during;
  error_.reset();
  notifyListeners();
  auto answer = co_await makeRequest();
  if (!answer) co_return failed(answer.error(), call, back);
  keep(answer);
  stage_ = after;
  notifyListeners();
}

Task<> OrgStudyJoinModel::runLookUp(QString code) {
  if (isBusy()) co_return;
  code_ = code.trimmed();
  using enum OrgStudyJoinConfirmStage;
  co_await runCall(
      "preview", previewing, previewed, enteringCode, [this] { return client_.preview(code_); },
      [this](auto& preview) { preview_ = *std::move(preview); });
}

Future<> OrgStudyJoinModel::confirm() { return calls_.share(runConfirm()); }

Task<> OrgStudyJoinModel::runConfirm() {
  if (isBusy() || !preview_ || preview_->refusedReason) co_return;
  using enum OrgStudyJoinConfirmStage;
  co_await runCall(
      "confirm", confirming, done, previewed, [this] { return client_.confirm(code_); },
      [this](auto& confirmation) { confirmation_ = *std::move(confirmation); });
}

Future<> OrgStudyJoinModel::decline() { return calls_.share(runDecline()); }

Task<> OrgStudyJoinModel::runDecline() {
  if (isBusy() || !preview_) co_return;
  using enum OrgStudyJoinConfirmStage;
  co_await runCall(
      "decline", declining, done, previewed, [this] { return client_.decline(code_); },
      [this](auto&) { declined_ = true; });
}

}  // namespace tavi
