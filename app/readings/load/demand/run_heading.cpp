#include "app/readings/load/demand/run_heading.h"

#include <algorithm>

#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

QString dayAndMonth(Date day) { return fmt("{} {}", day.day(), monthName(day.month())); }

}  // namespace

QString runHeadline(const UnprecedentedStretch& run) {
  return fmt("These {} days are unlike anything in your record.", run.days);
}

QString runBody(const UnprecedentedStretch& run) {
  return fmt(
      "Since {} your days have carried about {} the demand of your middle day. Across the {} days on record, no other "
      "{} carry as much.",
      dayAndMonth(run.start), demandMultiplierPhrase(run.median == 0 ? 0 : run.averagePerDay / run.median),
      run.historyDays, run.days);
}

QString demandMultiplierPhrase(double ratio) {
  if (ratio >= 10) return fmt("{} times", roundToInt(ratio));
  if (ratio < 1.75) return "half again";
  const int times = std::min(roundToInt(ratio), 9);
  return times == 2 ? "twice" : fmt("{} times", numberWord(times));
}

QString declaredPushLine(const DeclaredPush& push) {
  return fmt("You said: {}, done by {}.", push.what, dayAndMonth(push.expectedEnd));
}

std::optional<QString> pushOverdueLine(const DeclaredPush& push, Date today) {
  constexpr int kDaysOfGrace = 3;
  const int days = push.daysOverdue(today);
  if (days < kDaysOfGrace) return std::nullopt;
  return fmt("The record still shows the run, {} days past that.", days);
}

}  // namespace tavi
