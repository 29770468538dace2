#pragma once

#include "app/account/api_client.h"
#include "app/model/history_grant_failure.h"
#include "app/model/history_store.h"

// The consents that the backend holds. Revoking ends every active consent of a type, one after another; with `strict`
// it is a failure that there was none.
namespace tavi {

// An answer may name a type either way.
struct ConsentType {
  QString name;
  int code = 0;
};

// What this machine keeps of the account's active consents, from one read of them.
struct ActiveConsents {
  StoreIds historySources;   // Covered by the consent to send imported history.
  bool workSignals = false;  // The friction signals of a study may be collected.
};

// Nothing when the read failed or gave the wrong shape.
Task<std::optional<ActiveConsents>> readActiveConsents(ApiClient& api);

// Whether the friction signals of a study may be collected.
class WorkSignalsConsentApi {
 public:
  explicit WorkSignalsConsentApi(ApiClient& api) : api_(api) {}

  // Nothing when it cannot tell.
  Task<std::optional<bool>> isActive();

 private:
  ApiClient& api_;
};

// The consent to send imported history, store by store.
class HistoricalImportApi {
 public:
  static constexpr int kDefaultDurationDays = 1825;

  explicit HistoricalImportApi(ApiClient& api) : api_(api) {}

  // Nothing when it cannot tell.
  Task<std::optional<StoreIds>> activeSources();
  // Nothing on success.
  Task<std::optional<HistoryGrantFailure>> grant(QString userId, QString screenContext, StoreIds sources,
                                                 int durationDays = kDefaultDurationDays);
  Task<bool> revoke(bool strict = false);

 private:
  ApiClient& api_;
};

// The other consents of a study card.
class StudyCardConsentService {
 public:
  explicit StudyCardConsentService(ApiClient& api) : api_(api) {}

  Task<ApiResult<void>> grant(int consentCode, int durationDays, QString userId);
  Task<ApiResult<void>> revoke(ConsentType type, bool strict = false);

 private:
  ApiClient& api_;
};

}  // namespace tavi
