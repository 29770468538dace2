#pragma once

#include "base/testing/fake_clock.h"
#include "host/desktop.h"
#include "platform/testing/fake_desktop.h"

namespace tavi::host {

struct FakeDesktop {
  Desktop services() { return {clock, appearance, calendar, loginItem, notifications, power, session, windows}; }

  FakeClock clock;
  platform::Appearance appearance;
  platform::FakeCalendar calendar;
  platform::FakeLoginItem loginItem;
  platform::FakeNotifications notifications;
  platform::FakePower power;
  platform::FakeSession session;
  platform::FakeWindowSystem windows;
};

}  // namespace tavi::host
