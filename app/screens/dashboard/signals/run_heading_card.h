#pragma once

#include <optional>

#include "app/metrics/records/range_evidence.h"
#include "app/metrics/records/run_projects.h"
#include "app/metrics/trends/daily_baseline.h"
#include "app/model/declared_push.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

// YOUR RECORD: a run of days heavier than any stretch of its length before it, what they held, and the finish line
// that the user may name for it.
namespace tavi {

// Where the run's days went, in one sentence.
struct RunProjectLine {
  RunProjectSpread spread;

  Widget build(Context& context) const;
};

// What the user said they would get done by when, whether the record still shows the run past it, and two answers.
struct DeclaredPushFollowUp {
  DeclaredPush push;
  int daysOverdue = 0;
  int daysLeft = 0;
  Callback onShipped;
  Callback onTalk;

  Widget build(Context& context) const;
};

struct RunHeadingCard {
  UnprecedentedStretch run;
  RunProjectSpread projectSpread;
  DayEvidence evidence;
  std::optional<ElevatedRun> lastSimilarRun;
  std::optional<DeclaredPush> declaredPush;
  int daysOverdue = 0;
  int daysLeft = 0;
  Callback onNameFinishLine;  // The question shows only with it.
  Callback onDontAsk;         // So does "Don't ask".
  Callback onShipped;
  Callback onTalk;
  Callback onTalkThrough;

  Widget build(Context& context) const;
};

}  // namespace tavi
