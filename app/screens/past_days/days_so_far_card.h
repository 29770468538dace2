#pragma once

#include <set>

#include "app/readings/patterns/history/asked_days.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

// "Your days so far": every busy day placed from the quietest to the heaviest with the answered days marked, and why
// no estimate of how they went is drawn yet. The year view shows it while the busy-day model has no bands; with
// `onAsk` it offers to ask about a few days, and without it shows `note`. Nothing for fewer than two days.
struct DaysSoFarCard {
  BusyDayFit fit;
  std::vector<BusyDayPoint> days;  // By date.
  std::set<Date> answered;
  Callback onAsk;
  std::optional<QString> note;
  CalibrationAsk nextAsk = CalibrationAsk::nothingLeft;
  Callback onAnswerAnotherDay;
  bool framed = true;  // On a card of its own; without, for a panel that frames it.

  Widget build(Context& context) const;
};

// "from the record · not enough answers yet to estimate how they went", or how many were answered and why no model.
QString daysSoFarAnswerCaption(const BusyDayFit& fit, const std::set<Date>& answered);

// The year panels' offer of the next calibration question, or nothing without an ask or an action.
Widget buildAnswerAnotherDayPrompt(CalibrationAsk ask, Callback onTap);

}  // namespace tavi
