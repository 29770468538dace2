#pragma once

#include <span>
#include <vector>

#include "app/model/check_in.h"
#include "app/readings/patterns/check_ins/insight_priority.h"

namespace tavi {

// The numbers behind a finding.
struct PatternEvidence {
  int matchedCount = 0;
  int consideredCount = 0;
  std::optional<double> affectedAverage;    // The mean rating where the pattern bites,
  std::optional<double> comparisonAverage;  // and where it does not.

  // Positive when the comparison group rated better.
  std::optional<double> optionalDelta() const;
  // Whether it rated enough better for a sentence to say so.
  bool comparisonRatedBetter() const;

  bool operator==(const PatternEvidence&) const = default;
};

struct PatternFinding {
  InsightPriority priority = InsightPriority::focusWindows;
  QString title;
  QString body;
  double strength = 0;  // 0..1; orders findings of one priority.
  PatternEvidence evidence;

  bool operator==(const PatternFinding&) const = default;
};

struct CheckInPatterns {
  // What seven fixed rules find in exactly these check-ins, in the order that matters to this user.
  static std::vector<PatternFinding> findAll(std::span<const CheckIn> checkIns, const StartingModel& model);
};

}  // namespace tavi
