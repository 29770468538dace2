#pragma once

#include <functional>

#include "app/readings/patterns/rhythm/chronotype_reading.h"
#include "base/notifier.h"
#include "base/result.h"
#include "ui/core/widget.h"

namespace tavi {

// The film's card that names the user's bird and asks one question back: left to themselves, would they start
// earlier, about then, or later? An answer that fits keeps the bird at once; one that contradicts it admits that the
// start is set by circumstance and offers to keep the bird in those words, or no bird. "Kept on this Mac." shows only
// once `onKeep` has stored the label; a failure says so and leaves the question open.
struct WorkWindowCard {
  ChronotypeDeclaration declaration;
  int daysMatchingBird = 0;
  std::function<Result<>(const ChronotypeLabel&)> onKeep;
  Callback onContinue;

  static StatePtr createState();
};

// "21 of 30 days carry a start time · first prompt 07:59 on the median day, 14 of 21 before half seven"
QString workWindowReadingLine(const ChronotypeDeclaration& declaration, int daysMatchingBird);
// "07:59" for 7.99 hours: the minutes rounded and never 60.
QString medianClock(double hours);

}  // namespace tavi
