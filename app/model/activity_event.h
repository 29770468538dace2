#pragma once

#include "base/json.h"

namespace tavi {

enum class ActivityEventKind { activation, willSleep, didWake, heartbeat, started };

// Something that the host saw happen on the desktop.
struct ActivityEvent {
  ActivityEventKind kind = ActivityEventKind::heartbeat;
  DateTime at;
  std::optional<QString> bundleId;  // Of the application that came to the front.
  std::optional<QString> appName;

  Json toJson() const;
  // Nothing without a time. An unknown kind reads as a heartbeat.
  static std::optional<ActivityEvent> fromJson(const Json& json);
  // The two fields alone, as `fromJson` reads them, for a reader of many events that needs no more.
  static std::optional<DateTime> timeIn(const Json& json);
  static ActivityEventKind kindIn(const Json& json);
  bool operator==(const ActivityEvent&) const = default;
};

}  // namespace tavi
