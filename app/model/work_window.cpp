#include "app/model/work_window.h"

#include "app/model/telemetry_json.h"

namespace tavi {

std::optional<DateTime> parseTelemetryInstant(const Json& value) {
  const std::optional<DateTime> parsed = value.as<DateTime>();
  if (!parsed || parsed->isUtc()) return parsed;
  // Parsed again rather than shifted, because a clock time that the local zone skips is a good one in UTC.
  const QString text = value.toText();
  if (const auto zoned = DateTime::parse(text + "Z")) return zoned;
  return DateTime::parse(text + "T00:00:00Z");
}

std::optional<TelemetryInterval> TelemetryInterval::fromJson(const Json& json) {
  const auto start = parseTelemetryInstant(json["start"]);
  const auto end = parseTelemetryInstant(json["end"]);
  if (!start || !end) return std::nullopt;
  return TelemetryInterval{*start, *end};
}

std::optional<TelemetrySession> TelemetrySession::fromJson(const Json& json) {
  const QString key = json.get<QString>("sessionKey", {});
  const auto lastEventAt = parseTelemetryInstant(json["lastEventAt"]);
  if (key.isEmpty() || !lastEventAt || !parseTelemetryInstant(json["firstEventAt"])) return std::nullopt;

  checkMemberTypes<QString>(json, {"projectHash", "workContextHash"});
  checkMemberTypes<double>(json, {"eventCount", "toolCallCount"});
  const Json& installation = json["toolInstallationId"];
  return TelemetrySession{.sessionKey = key,
                          .lastEventAt = *lastEventAt,
                          .source = json.nullable<QString>("source"),
                          .toolInstallationId = installation.isNull() ? QString() : installation.toText(),
                          .intervals = readObjects<TelemetryInterval>(json["intervals"]),
                          .activeMinutes = json.get("activeMinutes", 0),
                          .promptCount = json.get("promptCount", 0),
                          .dispatched = json.get<bool>("dispatched"),
                          .notCollected = readStringList(json["notCollected"]),
                          .handsOnMinutes = json.get<int>("handsOnMinutes"),
                          .handsOnBoundary = json.nullable<QString>("handsOnBoundary"),
                          .handsOnIntervals = readObjects<TelemetryInterval>(json["handsOnIntervals"])};
}

std::optional<TelemetryDay> TelemetryDay::fromJson(const Json& json) {
  const auto localDate = json.get<Date>("localDate");
  if (!localDate) return std::nullopt;
  return TelemetryDay{.localDate = *localDate,
                      .sessions = readObjects<TelemetrySession>(json["sessions"]),
                      .unsessionedEventCount = json.get("unsessionedEventCount", 0)};
}

WorkWindow WorkWindow::fromJson(const Json& json) {
  if (!parseTelemetryInstant(json["windowStart"]) || !parseTelemetryInstant(json["windowEnd"])) {
    throw JsonError("sessions read carries no window");
  }
  checkMemberTypes<double>(json, {"handsOnGapMinutes"});
  checkMemberTypes<QString>(json, {"provenance"});
  return {.days = readObjects<TelemetryDay>(json["days"]),
          .gapMinutes = json.get<int>("gapMinutes"),
          .undatedEventCount = json.get("undatedEventCount", 0),
          .notCollected = readStringList(json["notCollected"])};
}

}  // namespace tavi
