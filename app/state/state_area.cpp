#include "app/state/state_area.h"

#include "app/store/work_record_repository.h"
#include "app/studies/grant_records.h"

namespace tavi {

ModelStoreFile& StateArea::settingsFile() const { return services_.repository.settings(); }

Json StateArea::setting(QAnyStringView key) const { return settingsFile().valueOf(key); }

bool StateArea::isSyncing() const { return readCloudSyncGrant(settingsFile()).has_value(); }

bool StateArea::settingIsDay(QAnyStringView key, Date day) const {
  const auto stored = setting(key).as<DateTime>();
  return stored && stored->localDate() == day;
}

Result<> StateArea::changeSetting(const QString& key, const Json& value) {
  const Json before = setting(key);
  if (before == value) return {};
  if (!settingsFile().setValue(key, value)) {
    settingsFile().setValue(key, before);
    return Error{"The setting could not be saved. Check that the disk has room."};
  }
  notifyListeners();
  return {};
}

}  // namespace tavi
