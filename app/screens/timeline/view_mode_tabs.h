#pragma once

#include "app/model/timeline_view_mode.h"
#include "ui/core/widget.h"

namespace tavi {

struct TimelineViewModeTabs {
  TimelineViewMode selected = TimelineViewMode::wellbeing;
  std::function<void(TimelineViewMode)> onSelect;

  Widget build(Context& context) const;
};

}  // namespace tavi
