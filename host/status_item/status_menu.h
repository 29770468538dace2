#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "base/date_time.h"
#include "host/status_item/keep_awake.h"

namespace tavi::host {

enum class MenuAction {
  openConnections,
  checkIn,
  toggleGauges,
  toggleFloatingCheckIn,
  openToday,
  stepAway,
  endAway,
  openApp,
  quit
};

// Without a title it is a separator; without an action it is disabled.
struct MenuEntry {
  std::optional<QString> title;
  std::optional<MenuAction> action;
  std::optional<bool> checked;
  bool indented = false;

  bool operator==(const MenuEntry&) const = default;
};

// What the App has told the menu.
struct MenuState {
  std::optional<QString> toolSignalLine;
  std::optional<QString> dayState;
  QString dayFirstThing;
  bool gaugesVisible = false;
  bool floatingCheckInVisible = false;
  QString awayStatus = "off";
  std::optional<DateTime> awayResumesAt;
  std::optional<KeepAwakeBlock> awayRelease;
  // What the desktop told the host: without a screen saver to start, stepping away cannot begin.
  bool screenSaverMissing = false;
};

std::vector<MenuEntry> buildMenu(const MenuState& state, bool onBattery);

}  // namespace tavi::host
