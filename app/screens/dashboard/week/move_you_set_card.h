#pragma once

#include "app/metrics/lanes/week_lane_record.h"
#include "app/readings/patterns/check_ins/metric_trends.h"
#include "ui/core/widget.h"

namespace tavi {

// The move the user set, the span it runs over and when it comes back, above this week's lanes, so that the user can
// watch the week that the move is meant to change. Nothing at all while no lane of the week could be placed.
struct MoveYouSetCard {
  WeekLaneRecord record;
  MoveYouSet move;
  DateTime now;  // Today's day row is "so far".

  Widget build(Context& context) const;
};

// "THE MOVE YOU SET · 3 MAR TO 10 MAR"
QString moveYouSetHeader(const MoveYouSet& move);
// "You set commits a day at 4.", when the move has a target.
std::optional<QString> moveYouSetTarget(const MoveYouSet& move);

}  // namespace tavi
