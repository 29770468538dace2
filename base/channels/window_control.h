#pragma once

#include "base/channel.h"

// korvia/window_control: the main window's size lock and its see-through surfaces.
namespace tavi::channels::window_control {

inline constexpr char kName[] = "korvia/window_control";

struct ResizeLock {
  bool locked = false;
  std::optional<double> targetHeight;  // While locked.

  Json toJson() const { return JsonObject{{"locked", locked}, {"targetHeight", omitIfNull(targetHeight)}}; }
  static std::optional<ResizeLock> fromJson(const Json& json) {
    const auto locked = json.get<bool>("locked");
    if (!locked) return std::nullopt;
    return ResizeLock{*locked, json.get<double>("targetHeight")};
  }
};

// App to host.
inline constexpr ChannelMethod<ResizeLock> setResizeLocked{"setResizeLocked"};
inline constexpr ChannelMethod<void, bool> getReduceTransparency{"getReduceTransparency"};
// Host to App.
inline constexpr ChannelMethod<bool> reduceTransparencyChanged{"reduceTransparencyChanged"};

}  // namespace tavi::channels::window_control
