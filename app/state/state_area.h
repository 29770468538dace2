#pragma once

#include <QString>

#include <functional>

#include "app/model/app_route.h"
#include "base/clock.h"
#include "base/json.h"
#include "base/log.h"
#include "base/notifier.h"
#include "base/result.h"

namespace tavi {

struct AccountServices;
struct ConsentServices;
class ModelStoreFile;
class WorkRecordRepository;

// A notification for the desktop. A click on it leads to `route`.
struct SystemNotification {
  QString title;
  QString body;
  std::optional<AppRoute> route;  // Opened by a click.
};

// What the central state stands on. All of it outlives the controller.
struct StateServices {
  WorkRecordRepository& repository;
  AccountServices& account;
  ConsentServices& consents;
  Clock& clock;
  std::function<void(const SystemNotification&)> deliverNotification;
};

// One area of the central state. It notifies after each change, so its revision keys whatever is derived from it.
// A change that could not be stored is not made: the caller gets the error, and the area stays as it was.
class StateArea : public ChangeNotifier {
 protected:
  explicit StateArea(const StateServices& services) : services_(services) {}

  WorkRecordRepository& repository() const { return services_.repository; }
  ModelStoreFile& settingsFile() const;
  AccountServices& account() const { return services_.account; }
  ConsentServices& consents() const { return services_.consents; }
  Clock& clock() const { return services_.clock; }
  DateTime now() const { return services_.clock.now(); }
  Date today() const { return services_.clock.today(); }

  // Whether the user lets readings and check-ins go to their account.
  bool isSyncing() const;

  Json setting(QAnyStringView key) const;
  bool settingIsDay(QAnyStringView key, Date day) const;
  // Stores one setting and notifies. `Json::absent()` removes it.
  Result<> changeSetting(const QString& key, const Json& value);

  // The records, or none after logging why they could not be read.
  template <class Records>
  static Records orLogged(Result<Records> loaded, const char* what) {
    if (!loaded) logLine("[state] {} could not be read: {}", what, loaded.error().message);
    return std::move(loaded).valueOr({});
  }

  const StateServices& services_;
};

}  // namespace tavi
