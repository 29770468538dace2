#include "app/studies/org_studies.h"

#include <QRegularExpression>

#include <cmath>

#include "app/studies/server_consents.h"
#include "base/json_items.h"
#include "base/lists.h"
#include "base/log.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr StudyConsentRowInfo kRowInfo[] = {
    {501, "AiDataProcessing", "Live tool telemetry",
     "Per session from each paired tool: start and end, which tool and model, prompt and reply counts, tokens, errors. "
     "Never the words.",
     "Turning it off stops new sessions reaching Korvia from every paired tool. What was already sent is kept.", false},
    {507, "HistoricalImport", "One-time import of past AI work",
     "The session counts already imported on your Mac, sent once. Nothing from inside a record.",
     "Turning it off deletes the imported history from Korvia. The copy on your Mac stays.", true},
    {11, "WorkPatternAggregation", "Work-pattern axes in the group figures",
     "Your Sustain readings count toward the work-pattern axes on your organisation's study dashboard. That chart "
     "draws only once ten or more people share it, and never shows one person's reading on its own.",
     "Turning it off leaves you out of later figures. What was already sent is kept.", false},
    {9, "OutcomeAggregation", "Check-ins in the outcome report",
     "Your check-in results count toward the outcomes section of your organisation's study dashboard. That section "
     "draws only once ten or more people share it, and never shows one person's check-in on its own.",
     "Turning it off leaves you out of later reports. What was already sent is kept.", false},
    {12, "SelfReportAggregation", "Mood and pressure check-ins in the group reading",
     "Your mood and pressure check-ins join your organisation's anonymised group reading, including ones from before "
     "you turned this on. Each reading compares your group's current period against its own eight earlier periods of "
     "the same length, only when ten or more people take part. Your employer never sees yours.",
     "Turning it off leaves you out of the next report.", false},
    {505, "SemanticWorkSignals", "Friction signals from your coding agent",
     "Your agent noting a change of approach, a drift from the goal you set, or a stalled stretch. Never the words.",
     "Turning it off stops new signals. What was already sent is kept.", false},
};

constexpr char kDesktopChannel[] = "DesktopApp";

std::optional<QString> trimmedText(const Json& value) { return nonBlank(value.as<QString>()); }

// Every study row and objection change reads both lists afresh afterwards; a shown report only when it went through.
ApiResult<void> failed(const QString& message) { return ApiError{ApiError::Kind::invalid, message}; }

}  // namespace

const StudyConsentRowInfo& infoOf(StudyConsentRow row) { return kRowInfo[static_cast<int>(row)]; }

std::optional<StudyConsentRow> studyConsentRowFor(int code) {
  for (const StudyConsentRow row : kStudyConsentRows) {
    if (infoOf(row).code == code) return row;
  }
  return std::nullopt;
}

QString wireIdOf(StudyJoinMode mode) { return mode == StudyJoinMode::report ? "report" : "study"; }
QString labelOf(StudyJoinMode mode) { return mode == StudyJoinMode::report ? "Report" : "Study"; }

QList<StudyConsentRow> rowsCoveredBy(StudyJoinMode mode) {
  using enum StudyConsentRow;
  if (mode == StudyJoinMode::report) return {liveToolTelemetry, historicalImport};
  return {liveToolTelemetry, historicalImport, workPatternAggregation, outcomeAggregation, selfReportAggregation};
}

std::optional<int> wholeNumberOf(const Json& value) {
  if (value.isInt()) {
    const auto whole = value.as<std::int64_t>();
    if (*whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*whole);
  }
  const auto real = value.as<double>();
  if (!real || !std::isfinite(*real)) return std::nullopt;
  const double whole = std::trunc(*real);
  if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(whole);
}

std::optional<DateTime> utcInstantOf(const Json& value) {
  const auto text = value.as<QString>();
  if (!text || text->isEmpty()) return std::nullopt;
  static const QRegularExpression zone(R"(([zZ]|[+-]\d{2}:?\d{2})$)");
  const bool hasZone = zone.match(*text).hasMatch();
  const auto at = DateTime::parse(hasZone ? *text : *text + 'Z');
  if (!at) return std::nullopt;
  return at->toUtc();
}

std::optional<StudyConsentGrant> StudyConsentGrant::fromJson(const Json& json) {
  const auto code = wholeNumberOf(json["code"]);
  const auto granted = json.get<bool>("granted");
  const auto reaches = json.get<bool>("reachesGrantThrough");
  if (!code || !granted || !reaches) return std::nullopt;
  return StudyConsentGrant{*code, *granted, *reaches};
}

std::optional<StudyInstallation> StudyInstallation::fromJson(const Json& json) {
  const auto toolType = json.get<QString>("toolType");
  const auto seen = json.get<bool>("collectorVersionSeen");
  if (!toolType || !seen) return std::nullopt;
  auto displayName = json.get<QString>("displayName");
  if (displayName && trim(*displayName).isEmpty()) displayName.reset();
  return StudyInstallation{*toolType, displayName, *seen};
}

std::optional<NoticedPurpose> NoticedPurpose::fromJson(const Json& json) {
  if (!json.isObject()) return std::nullopt;
  const auto organisationId = trimmedText(json["organisationId"]);
  const auto code = wholeNumberOf(json["code"]);
  const auto objected = json.get<bool>("objected");
  if (!organisationId || !code || !objected || (*code != 501 && *code != 507 && *code != 11)) return std::nullopt;

  NoticedPurpose purpose{.organisationId = *organisationId,
                         .organisationName = trimmedText(json["organisationName"]).value_or(QString()),
                         .code = *code,
                         .basisLabel = trimmedText(json["basisLabel"]),
                         .documentTitle = trimmedText(json["documentTitle"]),
                         .documentReference = trimmedText(json["documentReference"]),
                         .signatoryName = trimmedText(json["signatoryName"]),
                         .noticeFromUtc = utcInstantOf(json["noticeFromUtc"]),
                         .countingFromUtc = utcInstantOf(json["countingFromUtc"]),
                         .objected = *objected};
  if (!purpose.basisLabel) {
    if (const auto basis = trimmedText(json["basis"])) {
      const QString key = QString(*basis).remove('_').toLower();
      if (key == "legitimateinterests") purpose.basisLabel = "legitimate interests";
      if (key == "collectiveagreement") purpose.basisLabel = "a collective agreement";
    }
  }
  if (const auto date = json.get<QString>("documentDate")) {
    static const QRegularExpression dateOnly(R"(^(\d{4})-(\d{2})-(\d{2}))");
    if (const auto match = dateOnly.match(trim(*date)); match.hasMatch())
      purpose.documentDate = Date::parse(match.captured(0));
  }
  return purpose;
}

std::optional<OrgStudy> OrgStudy::fromJson(const Json& json) {
  if (!json.isObject()) return std::nullopt;
  const auto studyId = json.get<QString>("studyId");
  const auto organisationName = json.get<QString>("organisationName");
  const auto kind = json.get<QString>("kind");
  const auto status = json.get<QString>("status");
  const auto windowStart = utcInstantOf(json["windowStartUtc"]);
  const auto windowEnd = utcInstantOf(json["windowEndUtc"]);
  const auto tailDays = wholeNumberOf(json["tailDays"]);
  const auto grantThrough = utcInstantOf(json["grantThroughUtc"]);
  const auto grantDays = wholeNumberOf(json["grantDurationDays"]);
  const auto enrolled = utcInstantOf(json["enrolledUtc"]);
  if (!studyId || studyId->isEmpty() || !organisationName || !kind || !status || !windowStart || !windowEnd ||
      !tailDays || !grantThrough || !grantDays || !enrolled)
    return std::nullopt;

  OrgStudy study{.studyId = *studyId,
                 .organisationName = *organisationName,
                 .kind = *kind,
                 .status = *status,
                 .windowStartUtc = *windowStart,
                 .windowEndUtc = *windowEnd,
                 .tailDays = *tailDays,
                 .grantThroughUtc = *grantThrough,
                 .grantDurationDays = *grantDays,
                 .enrolledUtc = *enrolled,
                 .withdrawnUtc = utcInstantOf(json["withdrawnUtc"]),
                 .leaseEndUtc = utcInstantOf(json["leaseEndUtc"]),
                 .extendedLeaseEndUtc = utcInstantOf(json["extendedLeaseEndUtc"]),
                 .extendedAt = utcInstantOf(json["extendedAt"]),
                 .acknowledged = json.get<bool>("acknowledged")};
  if (const auto id = json.get<QString>("organisationId"); id && !id->isEmpty()) study.organisationId = id;
  for (const Json& item : json["requiredConsentTypes"].items()) {
    if (const auto grant = StudyConsentGrant::fromJson(item)) study.requiredConsentTypes.append(*grant);
  }
  for (const Json& item : json["installations"].items()) {
    if (const auto installation = StudyInstallation::fromJson(item)) study.installations.append(*installation);
  }
  return study;
}

std::optional<QList<OrgStudy>> OrgStudy::listFromJson(std::string_view utf8) {
  QList<OrgStudy> studies;
  const auto count = parseJsonItems(utf8, [&](const Json& item) {
    if (auto study = fromJson(item)) studies.append(std::move(*study));
  });
  if (!count) return std::nullopt;
  if (const std::size_t dropped = *count - std::size_t(studies.size()); dropped > 0)
    logLine("[study-card] left out {} of {} studies that did not read", dropped, *count);
  return studies;
}

bool OrgStudy::isJoinable() const { return !withdrawnUtc && (status == "Enrolling" || status == "Open"); }

std::optional<StudyConsentGrant> OrgStudy::grantFor(int code) const {
  for (const StudyConsentGrant& grant : requiredConsentTypes) {
    if (grant.code == code) return grant;
  }
  return std::nullopt;
}

std::optional<OrgStudyLeaveResult> OrgStudyLeaveResult::fromJson(const Json& json) {
  if (!json.isObject() || !json.get<QString>("studyId") || !utcInstantOf(json["withdrawnUtc"]) ||
      !json.get<bool>("leaseRestored"))
    return std::nullopt;
  return OrgStudyLeaveResult{utcInstantOf(json["leaseEndUtc"])};
}

// The client.

Task<ApiResult<QList<OrgStudy>>> OrgStudiesClient::listStudies() {
  const auto answer = co_await api_.getUndecoded("/api/me/org-studies");
  if (!answer) co_return answer.error();
  auto studies = holdsJson(*answer) ? OrgStudy::listFromJson(bytesOf(answer->body)) : std::nullopt;
  if (!studies) co_return ApiError::unexpectedShape("org-studies");
  co_return *std::move(studies);
}

Task<ApiResult<void>> OrgStudiesClient::join(QString studyId, StudyJoinMode mode, QString channel) {
  co_return withoutBody(co_await api_.post({"api", "me", "org-studies", studyId, "join"},
                                           JsonObject{{"mode", wireIdOf(mode)}, {"channel", channel}}));
}

Task<ApiResult<OrgStudyLeaveResult>> OrgStudiesClient::withdraw(QString studyId) {
  const auto answer = co_await api_.post({"api", "me", "org-studies", studyId, "withdraw"}, JsonObject());
  if (!answer) co_return answer.error();
  if (auto result = OrgStudyLeaveResult::fromJson(*answer)) co_return *result;
  auto shape = ApiError::unexpectedShape("withdraw");
  shape.kind = ApiError::Kind::malformed;
  co_return shape;
}

Task<ApiResult<void>> OrgStudiesClient::acknowledge(QString studyId) {
  co_return withoutBody(co_await api_.post({"api", "me", "org-studies", studyId, "acknowledge"}, JsonObject()));
}

Task<ApiResult<QList<NoticedPurpose>>> OrgStudiesClient::listNoticedPurposes() {
  const auto answer = co_await api_.get("/api/me/noticed-purposes");
  if (!answer) co_return answer.error();
  if (!answer->isArray()) co_return ApiError::unexpectedShape("noticed-purposes");
  QList<NoticedPurpose> purposes;
  for (const Json& item : answer->items()) {
    if (auto purpose = NoticedPurpose::fromJson(item)) purposes.append(std::move(*purpose));
  }
  co_return purposes;
}

Task<ApiResult<void>> OrgStudiesClient::markShown(QString organisationId, int code) {
  co_return withoutBody(co_await api_.post(
      {"api", "me", "noticed-purposes", organisationId, QString::number(code), "shown"}, JsonObject()));
}

Task<ApiResult<void>> OrgStudiesClient::setObjection(int code, bool object) {
  const ApiPath path{"api", "me", "noticed-purposes", QString::number(code), "objection"};
  co_return withoutBody(object ? co_await api_.post(path, JsonObject()) : co_await api_.remove(path));
}

// The service.

Task<ApiResult<QList<NoticedPurpose>>> StudyCardRows::noticedPurposes() {
  auto answer = co_await client_.listNoticedPurposes();
  if (!answer && answer.error().status == 404) co_return QList<NoticedPurpose>();
  co_return answer;
}

Task<bool> StudyCardRows::join(QString studyId, StudyJoinMode mode) {
  const auto joined = co_await client_.join(studyId, mode, kDesktopChannel);
  if (!joined) logLine("[study-card] join {} failed: {}", wireIdOf(mode), joined.error().message);
  co_return joined.ok();
}

Task<ApiResult<OrgStudyLeaveResult>> StudyCardRows::withdraw(QString studyId) {
  auto left = co_await client_.withdraw(studyId);
  if (!left && left.error().kind == ApiError::Kind::malformed) {
    logLine("[study-card] leave answer unreadable: {}", left.error().message);
    co_return OrgStudyLeaveResult{};
  }
  co_return left;
}

Task<bool> StudyCardRows::grantRow(StudyConsentRow row, int durationDays) {
  if (row == StudyConsentRow::historicalImport) co_return co_await history_.grant(durationDays);
  const auto userId = co_await userId_();
  if (!userId || userId->isEmpty()) co_return false;
  const auto granted = co_await consents_.grant(infoOf(row).code, durationDays, *userId);
  if (!granted) logLine("[study-card] grant {} failed: {}", infoOf(row).code, granted.error().message);
  if (history_.otherRowChanged) history_.otherRowChanged();
  co_return granted.ok();
}

Task<bool> StudyCardRows::revokeRow(StudyConsentRow row, bool strict) {
  if (row == StudyConsentRow::historicalImport) co_return co_await history_.revoke(strict);
  const auto& info = infoOf(row);
  const auto revoked = co_await consents_.revoke({info.consentType, info.code}, strict);
  if (!revoked) logLine("[study-card] revoke {} failed: {}", info.code, revoked.error().message);
  if (history_.otherRowChanged) history_.otherRowChanged();
  co_return revoked.ok();
}

std::optional<QString> StudyCardRows::blockReason(StudyConsentRow row) const {
  if (row != StudyConsentRow::historicalImport || !history_.blockReason) return std::nullopt;
  return history_.blockReason();
}

Task<bool> StudyCardRows::setObjection(StudyConsentRow row, bool object) {
  const auto set = co_await client_.setObjection(infoOf(row).code, object);
  if (!set) logLine("[study-card] objection {} failed: {}", infoOf(row).code, set.error().message);
  co_return set.ok();
}

Task<bool> StudyCardRows::markShown(NoticedPurpose purpose) {
  const auto shown = co_await client_.markShown(purpose.organisationId, purpose.code);
  if (!shown) logLine("[study-card] notice shown {} failed: {}", purpose.code, shown.error().message);
  co_return shown.ok();
}

// The model.

QList<OrgStudy> OrgStudiesModel::joinableStudies() const {
  QList<OrgStudy> joinable;
  for (const OrgStudy& study : studies_.value_or(QList<OrgStudy>())) {
    if (study.isJoinable()) joinable.append(study);
  }
  return joinable;
}

QList<OrgStudy> OrgStudiesModel::withdrawnStudies() const {
  QList<OrgStudy> withdrawn;
  for (const OrgStudy& study : studies_.value_or(QList<OrgStudy>())) {
    if (study.withdrawnUtc) withdrawn.append(study);
  }
  return withdrawn;
}

bool OrgStudiesModel::showsCard() const {
  return !joinableStudies().isEmpty() || !withdrawnStudies().isEmpty() || !looseNoticedPurposes_.isEmpty();
}

QList<StudyConsentRow> OrgStudiesModel::rowsToGrant(StudyJoinMode mode, const OrgStudy& study) const {
  QList<StudyConsentRow> rows;
  for (const StudyConsentRow row : rowsCoveredBy(mode)) {
    const int code = infoOf(row).code;
    if (study.grantFor(code) && !study.notices.contains(code)) rows.append(row);
  }
  return rows;
}

QList<StudyJoinMode> OrgStudiesModel::joinModesFor(const OrgStudy& study) const {
  QList<StudyJoinMode> modes;
  if (!rowsToGrant(StudyJoinMode::report, study).isEmpty()) modes.append(StudyJoinMode::report);
  for (const StudyConsentRow row : rowsToGrant(StudyJoinMode::study, study)) {
    if (row != StudyConsentRow::liveToolTelemetry && row != StudyConsentRow::historicalImport) {
      modes.append(StudyJoinMode::study);
      break;
    }
  }
  return modes;
}

bool OrgStudiesModel::isGranted(const OrgStudy& study, StudyConsentRow row) const {
  const auto grant = study.grantFor(infoOf(row).code);
  return grant && grant->granted;
}

bool OrgStudiesModel::isTakingPart(const OrgStudy& study) const {
  using enum StudyConsentRow;
  return joinedStudyIds_.contains(study.studyId) || isGranted(study, workPatternAggregation) ||
         isGranted(study, selfReportAggregation) || isGranted(study, frictionSignals);
}

bool OrgStudiesModel::canOfferJoin(const OrgStudy& study) const {
  return !joinModesFor(study).isEmpty() && !chooseEachStudyIds_.contains(study.studyId) &&
         !notNowStudyIds_.contains(study.studyId) && !isTakingPart(study);
}

bool OrgStudiesModel::showsRows(const OrgStudy& study) const {
  return chooseEachStudyIds_.contains(study.studyId) || isTakingPart(study) || joinModesFor(study).isEmpty();
}

bool OrgStudiesModel::isRowOn(StudyConsentRow row) const {
  for (const OrgStudy& study : studies_.value_or(QList<OrgStudy>())) {
    if (isGranted(study, row)) return true;
  }
  return false;
}

std::optional<int> OrgStudiesModel::grantDaysFor(StudyConsentRow row) const {
  const int code = infoOf(row).code;
  std::optional<int> days;
  for (const OrgStudy& study : joinableStudies()) {
    if (study.grantFor(code) && !study.notices.contains(code))
      days = std::max(days.value_or(study.grantDurationDays), study.grantDurationDays);
  }
  return days;
}

bool OrgStudiesModel::rowFullyCovered(StudyConsentRow row) const {
  bool asked = false;
  for (const OrgStudy& study : joinableStudies()) {
    const auto grant = study.grantFor(infoOf(row).code);
    if (!grant) continue;
    if (!grant->granted || !grant->reachesGrantThrough) return false;
    asked = true;
  }
  return asked;
}

std::optional<OrgStudyLeaveResult> OrgStudiesModel::leaveResultFor(const QString& id) const {
  return valueAt(leaveResults_, id);
}

std::optional<StudyRowFailure> OrgStudiesModel::rowFailure(StudyConsentRow row) const {
  return valueAt(rowFailures_, row);
}

std::optional<StudyRowFailure> OrgStudiesModel::noticeFailure(StudyConsentRow row) const {
  return valueAt(noticeFailures_, row);
}

Future<> OrgStudiesModel::refresh() {
  if (isReading_) {
    readAgain_ = true;
    return *reading_;
  }
  isReading_ = true;
  reading_ = operations_.share(readUntilCurrent());
  return *reading_;
}

Task<> OrgStudiesModel::readUntilCurrent() {
  notifyListeners();
  do {
    readAgain_ = false;
    co_await read();
  } while (readAgain_);
  isReading_ = false;
  notifyListeners();
}

Task<> OrgStudiesModel::read() {
  const auto studies = co_await service_.client().listStudies();
  studiesReadError_ = studies ? std::nullopt : std::optional(studies.error().message);
  if (!studies) {
    logLine("[study-card] read failed: {}", studies.error().message);
    readFailed_ = true;
    co_return;
  }
  const auto purposes = co_await service_.noticedPurposes();
  if (purposes) {
    noticedPurposes_ = *purposes;
  } else {
    logLine("[study-card] noticed read failed: {}", purposes.error().message);
  }
  studies_ = decorate(*studies);
  readFailed_ = !purposes;
}

QList<OrgStudy> OrgStudiesModel::decorate(QList<OrgStudy> studies) {
  std::set<QString> shownInStudies;
  for (OrgStudy& study : studies) {
    study.notices.clear();
    if (!study.organisationId) continue;
    for (const NoticedPurpose& purpose : noticedPurposes_) {
      if (purpose.organisationId == *study.organisationId) study.notices.insert_or_assign(purpose.code, purpose);
    }
    if (study.isJoinable() && !study.notices.empty()) shownInStudies.insert(*study.organisationId);
  }
  looseNoticedPurposes_.clear();
  for (const NoticedPurpose& purpose : noticedPurposes_) {
    if (!shownInStudies.contains(purpose.organisationId)) looseNoticedPurposes_.append(purpose);
  }
  return studies;
}

Future<bool> OrgStudiesModel::join(QString studyId, StudyJoinMode mode) {
  return operations_.share(runStudyCall(studyId, [this, studyId, mode]() -> Task<ApiResult<void>> {
    if (!co_await service_.join(studyId, mode)) co_return failed("join in " + wireIdOf(mode) + " failed");
    joinedStudyIds_.insert(studyId);
    co_return {};
  }));
}

Future<bool> OrgStudiesModel::leave(QString studyId) {
  return operations_.share(runStudyCall(studyId, [this, studyId]() -> Task<ApiResult<void>> {
    const auto left = co_await service_.withdraw(studyId);
    if (!left) co_return left.error();
    leaveResults_.insert_or_assign(studyId, *left);
    co_return {};
  }));
}

Future<bool> OrgStudiesModel::acknowledge(QString studyId) {
  return operations_.share(runStudyCall(studyId, [this, studyId]() -> Task<ApiResult<void>> {
    co_return co_await service_.client().acknowledge(studyId);
  }));
}

Task<bool> OrgStudiesModel::runStudyCall(QString id, std::function<Task<ApiResult<void>>()> action) {
  if (busyStudyIds_.contains(id)) co_return false;
  busyStudyIds_.insert(id);
  failedStudyIds_.erase(id);
  notifyListeners();
  const auto done = co_await action();
  if (!done) {
    logLine("[study-card] study call failed: {}", done.error().message);
    failedStudyIds_.insert(id);
  }
  busyStudyIds_.erase(id);
  co_await taskOf(refresh());
  co_return done.ok();
}

Future<bool> OrgStudiesModel::setRow(StudyConsentRow row, bool on) { return operations_.share(changeRow(row, on)); }

Task<bool> OrgStudiesModel::changeRow(StudyConsentRow row, bool on) {
  if (busyRows_.contains(row)) co_return false;
  if (on && (!grantDaysFor(row) || service_.blockReason(row))) co_return false;
  const bool wasOn = !on && isRowOn(row);
  busyRows_.insert(row);
  rowFailures_.erase(row);
  notifyListeners();

  bool done = false;
  if (on) {
    co_await readJoiningOneInFlight();
    if (studiesReadError_) {
      logLine("[study-card] grant failed: {}", *studiesReadError_);
    } else {
      if (rowFullyCovered(row)) {
        done = true;
      } else if (const auto days = grantDaysFor(row); days && !service_.blockReason(row)) {
        done = co_await service_.grantRow(row, *days);
      }
    }
  } else {
    done = co_await service_.revokeRow(row, wasOn);
  }
  if (!done) rowFailures_[row] = on ? StudyRowFailure::turningOn : StudyRowFailure::turningOff;
  busyRows_.erase(row);
  co_await readAfterRowChanges();
  co_return done;
}

Task<> OrgStudiesModel::readJoiningOneInFlight() {
  if (isReading_)
    co_await taskOf(*reading_);
  else
    co_await taskOf(refresh());
}

Task<> OrgStudiesModel::readAfterRowChanges() {
  if (!busyRows_.empty()) {
    if (!afterRowChanges_) afterRowChanges_.emplace();
    const Promise<> read = *afterRowChanges_;
    co_await taskOf(read.future());
    co_return;
  }
  co_await taskOf(refresh());
  if (auto waiting = std::exchange(afterRowChanges_, std::nullopt)) waiting->resolve();
}

Future<bool> OrgStudiesModel::setObjection(StudyConsentRow row, bool object) {
  return operations_.share(changeObjection(row, object));
}

Task<bool> OrgStudiesModel::changeObjection(StudyConsentRow row, bool object) {
  if (busyNoticeRows_.contains(row)) co_return false;
  busyNoticeRows_.insert(row);
  noticeFailures_.erase(row);
  notifyListeners();
  const bool done = co_await service_.setObjection(row, object);
  if (!done) noticeFailures_[row] = object ? StudyRowFailure::turningOff : StudyRowFailure::turningOn;
  busyNoticeRows_.erase(row);
  co_await taskOf(refresh());
  co_return done;
}

Future<> OrgStudiesModel::markNoticeShown(NoticedPurpose purpose) { return operations_.share(reportShown(purpose)); }

Task<> OrgStudiesModel::reportShown(NoticedPurpose purpose) {
  if (purpose.noticeFromUtc || !shownNoticeKeys_.insert(purpose.noticeKey()).second) co_return;
  if (co_await service_.markShown(purpose)) co_await taskOf(refresh());
}

void OrgStudiesModel::chooseEach(const QString& id) {
  chooseEachStudyIds_.insert(id);
  notifyListeners();
}

void OrgStudiesModel::notNow(const QString& id) {
  notNowStudyIds_.insert(id);
  notifyListeners();
}

}  // namespace tavi
