#pragma once

#include "app/account/api_client.h"
#include "base/notifier.h"

// A study join started outside the app, on the command line, which shows a 6-digit code. Looking the code up shares
// nothing; only a confirmation joins. The code travels in the body of each call, never in its path.
namespace tavi {

struct OrgStudyJoinGrant {
  int code = 0;
  QString name;  // The server's own; "" when it sent none.

  bool operator==(const OrgStudyJoinGrant&) const = default;
};

enum class OrgStudyJoinRefusedReason { studyNoLongerLive, withdrawn, notEnrolled, grantFailed, declined, unrecognised };

OrgStudyJoinRefusedReason refusedReasonFor(const QString& wire);
// What the user reads; without a reason, "This did not go through."
QString refusedReasonText(std::optional<OrgStudyJoinRefusedReason> reason);

// Each element that is an object with a numeric code; a fractional code is cut, one out of range is skipped.
QList<OrgStudyJoinGrant> parseOrgStudyJoinGrants(const Json& grants);

struct OrgStudyJoinPreview {
  QString organisationName;
  QString mode;  // "report", "study", or whatever the server sent.
  DateTime windowStartUtc;
  DateTime windowEndUtc;
  QList<OrgStudyJoinGrant> grants;
  std::optional<OrgStudyJoinRefusedReason> refusedReason;  // A join that cannot go ahead.

  static std::optional<OrgStudyJoinPreview> fromJson(const Json& json);
};

enum class OrgStudyJoinConfirmStatus { confirmed, refused };

struct OrgStudyJoinConfirmation {
  OrgStudyJoinConfirmStatus status = OrgStudyJoinConfirmStatus::confirmed;
  QList<OrgStudyJoinGrant> granted;  // What did land.
  std::optional<OrgStudyJoinRefusedReason> refusedReason;

  static std::optional<OrgStudyJoinConfirmation> fromJson(const Json& json);
};

// The label of the study row with the grant's code, else the server's name.
QString orgStudyJoinGrantLabel(const OrgStudyJoinGrant& grant);
// "Report" or "Study", else the mode as the server sent it.
QString orgStudyJoinModeLabel(const OrgStudyJoinPreview& preview);

// The three calls of a join session. A 400 from any of them means that the code is not live.
class OrgStudyJoinClient {
 public:
  explicit OrgStudyJoinClient(ApiClient& api) : api_(api) {}

  static bool isCodeNotLive(const ApiError& error) { return error.kind == ApiError::Kind::http && error.status == 400; }

  Task<ApiResult<OrgStudyJoinPreview>> preview(QString code);
  // Sent once: never repeated when the connection fails.
  Task<ApiResult<OrgStudyJoinConfirmation>> confirm(QString code);
  Task<ApiResult<void>> decline(QString code);

 private:
  ApiClient& api_;
};

enum class OrgStudyJoinConfirmStage { enteringCode, previewing, previewed, confirming, declining, done };

// One opening of the join dialog. While a call is in flight every operation is ignored; each notifies as it starts and
// as it ends. Made anew for each opening, and its calls end with it.
class OrgStudyJoinModel : public ChangeNotifier {
 public:
  explicit OrgStudyJoinModel(ApiClient& api) : client_(api) {}

  OrgStudyJoinConfirmStage stage() const { return stage_; }
  bool isBusy() const;
  const QString& code() const { return code_; }
  const std::optional<OrgStudyJoinPreview>& preview() const { return preview_; }
  const std::optional<OrgStudyJoinConfirmation>& confirmation() const { return confirmation_; }
  bool declined() const { return declined_; }
  const std::optional<QString>& error() const { return error_; }

  Future<> lookUp(QString code);
  Future<> confirm();
  Future<> decline();

 private:
  Task<> runLookUp(QString code);
  Task<> runConfirm();
  Task<> runDecline();
  // One call of the join: `during` while it runs, `after` once its answer is kept, and back to `back` if it fails.
  template <class MakeRequest, class Keep>
  Task<> runCall(const char* call, OrgStudyJoinConfirmStage during, OrgStudyJoinConfirmStage after,
                 OrgStudyJoinConfirmStage back, MakeRequest makeRequest, Keep keep);
  // Back to the code with the not-live text, or back to where it was with the could-not-reach text.
  void failed(const ApiError& error, const char* call, OrgStudyJoinConfirmStage back);

  OrgStudyJoinClient client_;
  OrgStudyJoinConfirmStage stage_ = OrgStudyJoinConfirmStage::enteringCode;
  QString code_;
  std::optional<OrgStudyJoinPreview> preview_;
  std::optional<OrgStudyJoinConfirmation> confirmation_;
  bool declined_ = false;
  std::optional<QString> error_;
  TaskScope calls_;
};

}  // namespace tavi
