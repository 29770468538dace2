#pragma once

#include <optional>
#include <vector>

#include "app/metrics/week/review_omissions.h"
#include "app/readings/patterns/review/plan_review.h"
#include "ui/core/widget.h"

namespace tavi {

// What the weekly review leaves out, under a hairline headed "NOT SHOWN": aims whose record is still too short, the
// notes of the week's data-gap account, and when the record was read and will be read next. Nothing at all when there
// is nothing to say.
struct RailExplainer {
  std::vector<AimChoice> coverage;
  std::vector<OmissionNote> omissions;
  std::optional<QString> nextReadLine;
  std::optional<QString> recordReadLine;

  Widget build(Context& context) const;
};

// "Focus mornings — no weeks readable, where 2 were needed."
QString aimCoverageLine(const AimChoice& aim);

}  // namespace tavi
