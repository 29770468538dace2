#pragma once

#include <QString>

#include "base/json.h"

namespace tavi {

// Where a telemetry row comes from. The service may name sources that this version does not know; they keep their name.
struct TelemetryProvenance {
  QString name = "unclassified";

  static TelemetryProvenance live() { return {"live"}; }
  static TelemetryProvenance retrospective() { return {"retrospective"}; }
  static TelemetryProvenance unclassified() { return {}; }

  // Unclassified for anything but a text that is not empty.
  static TelemetryProvenance parse(const Json& value) {
    const QString text = value.as<QString>().value_or(QString());
    return text.isEmpty() ? unclassified() : TelemetryProvenance{text};
  }

  bool isLive() const { return name == u"live"; }
  bool operator==(const TelemetryProvenance&) const = default;
};

}  // namespace tavi
