#pragma once

#include "base/channel.h"

// korvia/deep_link: the links that the desktop opens the App with. The host keeps them until the App is ready.
namespace tavi::channels::deep_link {

inline constexpr char kName[] = "korvia/deep_link";

// App to host.
inline constexpr ChannelMethod<> ready{"ready"};
// Host to App: the link as it came.
inline constexpr ChannelMethod<QString> openUrl{"openUrl"};

}  // namespace tavi::channels::deep_link
