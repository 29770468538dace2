#pragma once

#include "app/account/pulse/pulse_module.h"
#include "app/readings/patterns/history/asked_days.h"
#include "app/state/record_readings.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

// "How the year looked": the busy-day model of the record, drawn from the user's own answers about how days went, with
// a way to say it went otherwise. Nothing before the model has a day.
struct YearLookPanel {
  YearLook look;
  Callback onCorrect;              // With it, the message is not shown.
  std::optional<QString> message;  // Shown without a way to correct.
  CalibrationAsk ask = CalibrationAsk::nothingLeft;
  Callback onPrompt;

  Widget build(Context& context) const;
};

// The invitation to a short survey wave of the user's organisation. It sends nothing and hides itself never: the
// Dashboard rebuilds without it once the offer is started or put off.
struct OrganisationQuestionsCard {
  PulseModule module;
  Callback onStart;
  Callback onNotNow;

  Widget build(Context& context) const;
};

}  // namespace tavi
