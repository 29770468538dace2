#pragma once

#include "base/testing/fake_clock.h"
#include "host/desktop.h"
#include "host/status_item/tray.h"
#include "platform/testing/fake_desktop.h"
#include "platform/testing/fake_screen_saver.h"

namespace tavi::host {

struct FakeTray final : Tray {
  bool isAvailable() const override { return available; }
  void setItem(const std::optional<TrayItem>& shown) override { item = shown; }
  std::optional<QPoint> itemPlace() const override { return place; }

  bool available = true;
  std::optional<TrayItem> item;
  std::optional<QPoint> place;
};

struct FakeDesktop {
  Desktop services() {
    return {clock, appearance, calendar, loginItem, notifications, power, session, windows, screenSaver, tray};
  }

  FakeClock clock;
  platform::Appearance appearance;
  platform::FakeCalendar calendar;
  platform::FakeLoginItem loginItem;
  platform::FakeNotifications notifications;
  platform::FakePower power;
  platform::FakeSession session;
  platform::FakeWindowSystem windows;
  platform::FakeScreenSaver screenSaver;
  FakeTray tray;
};

}  // namespace tavi::host
