#pragma once

#include <QString>

#include <optional>

#include "base/json.h"

namespace tavi {

// An editor or agent plug-in that is paired with the account and sends it telemetry.
struct ConnectedTool {
  QString toolInstallationId;
  QString toolType = "unknown";
  QString displayName = "Developer Tool";
  DateTime pairedAt;
  std::optional<DateTime> lastSeenAt;

  // `now` stands in for a pairing time that cannot be read.
  static ConnectedTool fromJson(const Json& json, DateTime now);
  bool operator==(const ConnectedTool&) const = default;
};

}  // namespace tavi
