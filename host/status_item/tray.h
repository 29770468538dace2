#pragma once

#include <QPoint>

#include <memory>

#include "base/notifier.h"
#include "host/status_item/status_menu.h"

namespace tavi::host {

struct TrayItem {
  bool marked = false;
  std::vector<MenuEntry> menu;
  bool dark = false;  // How the menu is drawn where the program draws it.

  bool operator==(const TrayItem&) const = default;
};

// The program's place in the desktop's tray. Main thread only.
class Tray {
 public:
  virtual ~Tray() = default;

  virtual bool isAvailable() const = 0;
  // Where on the screen the item was last clicked; the trays do not tell reliably where it stands.
  virtual std::optional<QPoint> itemPlace() const = 0;

  // Shows the item or brings it up to date; without one the tray shows nothing of the program.
  virtual void setItem(const std::optional<TrayItem>& item) = 0;

  ChangeNotifier clicks;  // Plain ones; the others open the menu.
  Signal<MenuAction> choices;
};

std::unique_ptr<Tray> systemTray();

}  // namespace tavi::host
