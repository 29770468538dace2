#pragma once

#include "base/channel.h"

// korvia/login_item: launch at login. Both methods answer the status's id (platform::kLoginItemStatuses).
namespace tavi::channels::login_item {

inline constexpr char kName[] = "korvia/login_item";

struct Change {
  bool enabled = false;

  Json toJson() const { return JsonObject{{"enabled", enabled}}; }
  static std::optional<Change> fromJson(const Json& json) {
    const auto enabled = json.get<bool>("enabled");
    return enabled ? std::optional(Change{*enabled}) : std::nullopt;
  }
};

// App to host.
inline constexpr ChannelMethod<void, QString> status{"status"};
inline constexpr ChannelMethod<Change, QString> setEnabled{"setEnabled"};

}  // namespace tavi::channels::login_item
