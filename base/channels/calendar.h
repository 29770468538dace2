#pragma once

#include "base/channel.h"

// korvia/calendar: the events of the desktop's calendars. The access methods answer "notDetermined", "denied" or
// "fullAccess".
namespace tavi::channels::calendar {

inline constexpr char kName[] = "korvia/calendar";

struct Window {
  std::int64_t fromMillis = 0;
  std::int64_t toMillis = 0;
  std::optional<int> limit;  // The host's own when missing; at least 1.

  Json toJson() const {
    return JsonObject{{"fromMillis", fromMillis}, {"toMillis", toMillis}, {"limit", omitIfNull(limit)}};
  }
  static std::optional<Window> fromJson(const Json& json) {
    const auto from = json.get<std::int64_t>("fromMillis");
    const auto to = json.get<std::int64_t>("toMillis");
    if (!from || !to) return std::nullopt;
    return Window{*from, *to, json["limit"].isInt() ? std::optional(json.require<int>("limit")) : std::nullopt};
  }
};

struct Event {
  QString title = "Busy";
  std::int64_t startMillis = 0;
  std::int64_t endMillis = 0;
  bool isAllDay = false;
  QString availability = "busy";  // "busy", "free", "tentative" or "unavailable".
  int attendeeCount = 0;

  Json toJson() const {
    return JsonObject{{"title", title},       {"startMillis", startMillis},   {"endMillis", endMillis},
                      {"isAllDay", isAllDay}, {"availability", availability}, {"attendeeCount", attendeeCount}};
  }
  static Event fromJson(const Json& json) {
    return {.title = json.get<QString>("title", "Busy"),
            .startMillis = json.get<std::int64_t>("startMillis", 0),
            .endMillis = json.get<std::int64_t>("endMillis", 0),
            .isAllDay = json["isAllDay"].isTrue(),
            .availability = json.get<QString>("availability", "busy"),
            .attendeeCount = json.get<int>("attendeeCount", 0)};
  }
};

// App to host.
inline constexpr ChannelMethod<void, QString> authorizationStatus{"authorizationStatus"};
inline constexpr ChannelMethod<void, QString> requestAccess{"requestAccess"};
// The events that overlap the window, by their start.
inline constexpr ChannelMethod<Window, std::vector<Event>> eventsBetween{"eventsBetween"};

}  // namespace tavi::channels::calendar
