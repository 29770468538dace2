#pragma once

#include "app/model/telemetry_vocabulary.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

// The panes of the main window are those that usage events name.
using Pane = TelemetryPane;

// The logo, the check-in button and the way to each pane. In a wide window it spells their names out.
struct NavigationRail {
  Pane selected = Pane::today;
  // Only while the user is in an organisation.
  bool showsOrganisation = false;
  std::function<void(Pane)> onSelect;
  Callback onOpenProfile;
  Callback onCheckIn;

  Widget build(Context& context) const;
};

}  // namespace tavi
