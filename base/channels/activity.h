#pragma once

#include "base/channel.h"

// korvia/activity: an event stream of what the desktop did, for as long as the App listens.
namespace tavi::channels::activity {

inline constexpr char kName[] = "korvia/activity";

// One event: "started", "heartbeat" (each minute), "activation" (another app came to the front), "willSleep" or
// "didWake".
struct Report {
  QString kind;
  std::int64_t atMillis = 0;
  std::optional<QString> bundleId;  // Of an activation.
  std::optional<QString> appName;

  Json toJson() const {
    return JsonObject{
        {"kind", kind}, {"at", atMillis}, {"bundleId", omitIfNull(bundleId)}, {"appName", omitIfNull(appName)}};
  }
};

}  // namespace tavi::channels::activity
