#pragma once

#include "app/metrics/records/range_evidence.h"
#include "ui/core/widget.h"

namespace tavi {

// What the record holds for a run of days, with a note on what it cannot tell.
struct EvidenceLine {
  DayEvidence evidence;

  Widget build(Context& context) const;
};

// Names the last run of days that was like the present one.
struct LastRunLine {
  Date start;
  int days = 0;

  Widget build(Context& context) const;
};

}  // namespace tavi
