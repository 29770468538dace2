#pragma once

#include <QStringList>

#include <optional>
#include <vector>

#include "base/json.h"

// The account service's answer on how the uploaded tool events group into sessions per local day.
// The readers throw JsonError for a member of the wrong type: read an answer with `tryRead<WorkWindow>`.
namespace tavi {

// Nothing for anything but a date and time. A text without a zone is UTC.
std::optional<DateTime> parseTelemetryInstant(const Json& value);

// As the service sent it: the end may lie before the start.
struct TelemetryInterval {
  DateTime start;
  DateTime end;

  static std::optional<TelemetryInterval> fromJson(const Json& json);
};

struct TelemetrySession {
  QString sessionKey;
  DateTime lastEventAt;
  std::optional<QString> source;
  QString toolInstallationId;
  std::vector<TelemetryInterval> intervals;
  int activeMinutes = 0;
  int promptCount = 0;
  std::optional<bool> dispatched;
  QStringList notCollected;
  std::optional<int> handsOnMinutes;
  std::optional<QString> handsOnBoundary;
  std::vector<TelemetryInterval> handsOnIntervals;

  // Nothing without a key, a first event and a last event.
  static std::optional<TelemetrySession> fromJson(const Json& json);
};

struct TelemetryDay {
  Date localDate;
  std::vector<TelemetrySession> sessions;
  int unsessionedEventCount = 0;

  static std::optional<TelemetryDay> fromJson(const Json& json);
};

struct WorkWindow {
  std::vector<TelemetryDay> days;
  std::optional<int> gapMinutes;
  int undatedEventCount = 0;
  QStringList notCollected;

  // Also throws when the answer names no window.
  static WorkWindow fromJson(const Json& json);
};

}  // namespace tavi
