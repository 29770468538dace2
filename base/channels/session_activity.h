#pragma once

#include "base/channel.h"

// korvia/session_activity: whether the user's session is active and its screens awake.
namespace tavi::channels::session_activity {

inline constexpr char kName[] = "korvia/session_activity";

// App to host.
inline constexpr ChannelMethod<void, bool> getActive{"getActive"};
// Host to App.
inline constexpr ChannelMethod<bool> activeChanged{"activeChanged"};

}  // namespace tavi::channels::session_activity
