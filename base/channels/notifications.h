#pragma once

#include "base/channel.h"

// korvia/notifications: the desktop's notifications, and the route that a click on one opens.
namespace tavi::channels::notifications {

inline constexpr char kName[] = "korvia/notifications";

struct Delivery {
  QString title;
  QString body;
  std::optional<QString> route;  // Opened when the notification is clicked.

  Json toJson() const { return JsonObject{{"title", title}, {"body", body}, {"route", route}}; }
  static std::optional<Delivery> fromJson(const Json& json) {
    const auto title = json.get<QString>("title");
    const auto body = json.get<QString>("body");
    if (!title || !body) return std::nullopt;
    return Delivery{*title, *body, json.get<QString>("route")};
  }
};

// App to host.
inline constexpr ChannelMethod<void, bool> requestAuthorization{"requestAuthorization"};
inline constexpr ChannelMethod<Delivery> deliver{"deliver"};
// Host to App: the route of the notification that was clicked.
inline constexpr ChannelMethod<QString> openRoute{"openRoute"};

}  // namespace tavi::channels::notifications
