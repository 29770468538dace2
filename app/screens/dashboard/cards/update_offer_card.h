#pragma once

#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

struct AvailableUpdate;

// Says that a newer version is out, with a link to read about it. Installing it is the package manager's job.
struct UpdateOfferCard {
  const AvailableUpdate& update;
  Callback onOpenLink;  // Nothing when the feed named no page.

  Widget build(Context& context) const;
};

}  // namespace tavi
