#pragma once

#include "base/clock.h"
#include "platform/appearance.h"
#include "platform/calendar.h"
#include "platform/login_item.h"
#include "platform/notifications.h"
#include "platform/power.h"
#include "platform/screen_saver.h"
#include "platform/session.h"
#include "platform/window_system.h"

namespace tavi::host {

class Tray;

// The services of the desktop that the host stands on. They outlive it.
struct Desktop {
  Clock& clock;
  platform::Appearance& appearance;
  platform::Calendar& calendar;
  platform::LoginItem& loginItem;
  platform::Notifications& notifications;
  platform::Power& power;
  platform::Session& session;
  platform::WindowSystem& windows;
  platform::ScreenSaver& screenSaver;
  Tray& tray;
};

}  // namespace tavi::host
