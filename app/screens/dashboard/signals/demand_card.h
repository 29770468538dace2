#pragma once

#include <optional>
#include <vector>

#include "app/readings/load/demand/demand_card.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

// The DEMAND card: how hard the user's tools are working, read from their telemetry, or why that cannot be read yet
// with an example of what it will hold.
namespace tavi {

struct DemandStripCell {
  DemandStripItem item;

  Widget build(Context& context) const;
};

// The tools that could report, named when none has.
struct DemandToolBrandRow {
  Widget build(Context& context) const;
};

// Laid over the example strip: why there is no reading, and the one thing that would bring it.
struct DemandAvailabilityNotice {
  DemandAvailability availability = DemandAvailability::pending;
  Callback onConnect;
  Callback onTurnOnSync;
  Callback onSignIn;
  Callback onShowPreview;

  Widget build(Context& context) const;
};

struct DemandAction {
  QString label;
  Callback action;
};
// The button that would fix a missing reading; none where nothing would, or where the caller gives no way.
std::optional<DemandAction> demandCardAction(DemandAvailability availability, const Callback& onConnect,
                                             const Callback& onTurnOnSync, const Callback& onSignIn);

// Without a reading the example strip shows, and after 15 seconds, or a tap on it, the notice covers it.
struct DemandCard {
  std::optional<std::vector<DemandStripItem>> items;  // The reading's counters; nothing without a reading.
  DemandAvailability availability = DemandAvailability::pending;
  Callback onConnect;
  Callback onTurnOnSync;
  Callback onSignIn;
  Callback onNoticeShown;
  Callback onPreviewRestored;

  static StatePtr createState();
};

}  // namespace tavi
