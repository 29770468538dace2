#pragma once

#include "app/screens/timeline/model/timeline_layout.h"
#include "app/screens/timeline/rows/item_cards.h"

namespace tavi {

// One entry of the day list, drawn to fill its extent.
struct TimelineRow {
  std::shared_ptr<const TimelineLayout> layout;
  TimelineEntry entry;
  ResumeConversation onResume;
  // Shows a day's sessions one by one.
  std::function<void(Date)> onOpenSessions;

  Widget build(Context& context) const;
};

}  // namespace tavi
