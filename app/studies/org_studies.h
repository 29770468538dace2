#pragma once

#include <map>
#include <set>

#include "app/account/api_client.h"
#include "base/notifier.h"

// Studies that an organisation runs among the people it has enrolled, and the purposes it counts people in unless they
// object.
namespace tavi {

enum class StudyConsentRow {
  liveToolTelemetry,
  historicalImport,
  workPatternAggregation,
  outcomeAggregation,
  selfReportAggregation,
  frictionSignals
};

struct StudyConsentRowInfo {
  int code;
  const char* consentType;
  const char* label;
  const char* description;
  const char* turnOffText;
  bool confirmsBeforeOff;
};

inline constexpr StudyConsentRow kStudyConsentRows[] = {
    StudyConsentRow::liveToolTelemetry,      StudyConsentRow::historicalImport,
    StudyConsentRow::workPatternAggregation, StudyConsentRow::outcomeAggregation,
    StudyConsentRow::selfReportAggregation,  StudyConsentRow::frictionSignals};

const StudyConsentRowInfo& infoOf(StudyConsentRow row);
std::optional<StudyConsentRow> studyConsentRowFor(int code);

enum class StudyJoinMode { report, study };

QString wireIdOf(StudyJoinMode mode);
QString labelOf(StudyJoinMode mode);
QList<StudyConsentRow> rowsCoveredBy(StudyJoinMode mode);

enum class StudyRowFailure { turningOn, turningOff };

struct StudyConsentGrant {
  int code = 0;
  bool granted = false;
  bool reachesGrantThrough = false;

  static std::optional<StudyConsentGrant> fromJson(const Json& json);
  bool operator==(const StudyConsentGrant&) const = default;
};

struct StudyInstallation {
  QString toolType;
  std::optional<QString> displayName;
  bool collectorVersionSeen = false;

  static std::optional<StudyInstallation> fromJson(const Json& json);
  bool operator==(const StudyInstallation&) const = default;
};

struct NoticedPurpose {
  QString organisationId;
  QString organisationName;
  int code = 0;
  std::optional<QString> basisLabel;
  std::optional<QString> documentTitle;
  std::optional<Date> documentDate;
  std::optional<QString> documentReference;
  std::optional<QString> signatoryName;
  std::optional<DateTime> noticeFromUtc;
  std::optional<DateTime> countingFromUtc;
  bool objected = false;

  static std::optional<NoticedPurpose> fromJson(const Json& json);
  QString noticeKey() const { return organisationId + ':' + QString::number(code); }
  StudyConsentRow row() const { return *studyConsentRowFor(code); }
};

struct OrgStudy {
  QString studyId;
  std::optional<QString> organisationId;
  QString organisationName;
  QString kind;
  QString status;
  DateTime windowStartUtc;
  DateTime windowEndUtc;
  int tailDays = 0;
  DateTime grantThroughUtc;
  int grantDurationDays = 0;
  DateTime enrolledUtc;
  std::optional<DateTime> withdrawnUtc;
  std::optional<DateTime> leaseEndUtc;
  std::optional<DateTime> extendedLeaseEndUtc;
  std::optional<DateTime> extendedAt;
  std::optional<bool> acknowledged;
  QList<StudyConsentGrant> requiredConsentTypes;
  QList<StudyInstallation> installations;
  std::map<int, NoticedPurpose> notices;  // Attached by the model.

  static std::optional<OrgStudy> fromJson(const Json& json);
  // A studies answer, read one element at a time so that the body's whole tree is never held. An element that does
  // not read is left out and counted in the log; a body that is not a JSON list gives nothing.
  static std::optional<QList<OrgStudy>> listFromJson(std::string_view utf8);
  bool isJoinable() const;
  std::optional<StudyConsentGrant> grantFor(int code) const;
};

struct OrgStudyLeaveResult {
  std::optional<DateTime> leaseEndUtc;

  static std::optional<OrgStudyLeaveResult> fromJson(const Json& json);
};

// A whole number within range: anything else, a text, 1e300 or NaN, fails.
std::optional<int> wholeNumberOf(const Json& value);
// UTC, also when the text names no zone.
std::optional<DateTime> utcInstantOf(const Json& value);

// The backend's study and noticed-purpose endpoints. Ids go into the paths as single segments.
class OrgStudiesClient {
 public:
  explicit OrgStudiesClient(ApiClient& api) : api_(api) {}

  Task<ApiResult<QList<OrgStudy>>> listStudies();
  Task<ApiResult<void>> join(QString studyId, StudyJoinMode mode, QString channel);
  Task<ApiResult<OrgStudyLeaveResult>> withdraw(QString studyId);
  Task<ApiResult<void>> acknowledge(QString studyId);
  Task<ApiResult<QList<NoticedPurpose>>> listNoticedPurposes();
  Task<ApiResult<void>> markShown(QString organisationId, int code);
  Task<ApiResult<void>> setObjection(int code, bool object);

 private:
  ApiClient& api_;
};

// The history row is granted and revoked by the owner of the history sources.
struct StudyHistoryConsent {
  std::function<Task<bool>(int durationDays)> grant;
  std::function<Task<bool>(bool strict)> revoke;
  // "Nothing imported yet." while there is nothing to send.
  std::function<std::optional<QString>()> blockReason;
  // After a grant or revoke of any other row went out, so that what the account holds is read again.
  Callback otherRowChanged;
};

class StudyCardConsentService;

// Between the study card's model and the backend: log lines, plain answers, and where each row is granted.
class StudyCardRows {
 public:
  StudyCardRows(OrgStudiesClient& client, StudyCardConsentService& consents,
                std::function<Task<std::optional<QString>>()> userId, StudyHistoryConsent history)
      : client_(client), consents_(consents), userId_(std::move(userId)), history_(std::move(history)) {}

  OrgStudiesClient& client() { return client_; }
  Task<ApiResult<QList<NoticedPurpose>>> noticedPurposes();
  Task<bool> join(QString studyId, StudyJoinMode mode);
  // A leave that the backend made counts as made, whatever the shape of its answer.
  Task<ApiResult<OrgStudyLeaveResult>> withdraw(QString studyId);
  Task<bool> grantRow(StudyConsentRow row, int durationDays);
  Task<bool> revokeRow(StudyConsentRow row, bool strict);
  std::optional<QString> blockReason(StudyConsentRow row) const;
  Task<bool> setObjection(StudyConsentRow row, bool object);
  Task<bool> markShown(NoticedPurpose purpose);

 private:
  OrgStudiesClient& client_;
  StudyCardConsentService& consents_;
  std::function<Task<std::optional<QString>>()> userId_;
  StudyHistoryConsent history_;
};

// What the study card shows and does. One read at a time: a refresh asked for during a read makes it read once more,
// and every caller waits for that. Actions finish even when the card goes, and each ends with a read; changes of rows
// that overlap share their reads.
class OrgStudiesModel : public ChangeNotifier {
 public:
  explicit OrgStudiesModel(StudyCardRows& service) : service_(service) {}

  const std::optional<QList<OrgStudy>>& studies() const { return studies_; }
  const QList<NoticedPurpose>& noticedPurposes() const { return noticedPurposes_; }
  const QList<NoticedPurpose>& looseNoticedPurposes() const { return looseNoticedPurposes_; }
  bool isReading() const { return isReading_; }
  bool readFailed() const { return readFailed_; }

  QList<OrgStudy> joinableStudies() const;
  QList<OrgStudy> withdrawnStudies() const;
  bool showsCard() const;
  QList<StudyConsentRow> rowsToGrant(StudyJoinMode mode, const OrgStudy& study) const;
  QList<StudyJoinMode> joinModesFor(const OrgStudy& study) const;
  bool isTakingPart(const OrgStudy& study) const;
  bool canOfferJoin(const OrgStudy& study) const;
  bool showsRows(const OrgStudy& study) const;
  bool isRowOn(StudyConsentRow row) const;
  std::optional<int> grantDaysFor(StudyConsentRow row) const;
  bool rowFullyCovered(StudyConsentRow row) const;
  bool isStudyBusy(const QString& id) const { return busyStudyIds_.contains(id); }
  bool studyCallFailed(const QString& id) const { return failedStudyIds_.contains(id); }
  std::optional<OrgStudyLeaveResult> leaveResultFor(const QString& id) const;
  bool isRowBusy(StudyConsentRow row) const { return busyRows_.contains(row); }
  std::optional<StudyRowFailure> rowFailure(StudyConsentRow row) const;
  bool isNoticeBusy(StudyConsentRow row) const { return busyNoticeRows_.contains(row); }
  std::optional<StudyRowFailure> noticeFailure(StudyConsentRow row) const;
  // Why the row cannot be turned on yet, if it cannot.
  std::optional<QString> blockReason(StudyConsentRow row) const { return service_.blockReason(row); }

  Future<> refresh();
  Future<bool> join(QString studyId, StudyJoinMode mode);
  Future<bool> leave(QString studyId);
  Future<bool> acknowledge(QString studyId);
  Future<bool> setRow(StudyConsentRow row, bool on);
  Future<bool> setObjection(StudyConsentRow row, bool object);
  Future<> markNoticeShown(NoticedPurpose purpose);
  void chooseEach(const QString& id);
  void notNow(const QString& id);

 private:
  Task<> readUntilCurrent();
  Task<> read();
  Task<bool> runStudyCall(QString id, std::function<Task<ApiResult<void>>()> action);
  Task<bool> changeRow(StudyConsentRow row, bool on);
  // A read that is under way serves a change as well as a new one, since the change has not been made yet.
  Task<> readJoiningOneInFlight();
  // Changes of rows that overlap end with one read, once the last of them is done.
  Task<> readAfterRowChanges();
  Task<bool> changeObjection(StudyConsentRow row, bool object);
  Task<> reportShown(NoticedPurpose purpose);
  QList<OrgStudy> decorate(QList<OrgStudy> studies);
  bool isGranted(const OrgStudy& study, StudyConsentRow row) const;

  StudyCardRows& service_;
  std::set<StudyConsentRow> busyNoticeRows_;
  std::map<StudyConsentRow, StudyRowFailure> noticeFailures_;
  QList<NoticedPurpose> noticedPurposes_;
  QList<NoticedPurpose> looseNoticedPurposes_;
  std::set<QString> shownNoticeKeys_;
  std::optional<QList<OrgStudy>> studies_;
  bool isReading_ = false;
  bool readAgain_ = false;
  std::optional<Future<>> reading_;
  std::optional<QString> studiesReadError_;  // Of the last read of the studies.
  std::optional<Promise<>> afterRowChanges_;
  bool readFailed_ = false;
  std::set<StudyConsentRow> busyRows_;
  std::map<StudyConsentRow, StudyRowFailure> rowFailures_;
  std::set<QString> busyStudyIds_;
  std::set<QString> failedStudyIds_;
  std::map<QString, OrgStudyLeaveResult> leaveResults_;
  std::set<QString> chooseEachStudyIds_;
  std::set<QString> notNowStudyIds_;
  std::set<QString> joinedStudyIds_;
  TaskScope operations_;
};

}  // namespace tavi
