#pragma once

#include <functional>

#include "app/model/workload.h"
#include "base/notifier.h"
#include "base/result.h"
#include "ui/core/widget.h"

// The week's demand band: the forecast during the week, Friday's check of it, and the thanks after a whole-week
// answer. They store nothing themselves; their answers go to the callbacks.
namespace tavi {

// Stores the answer; one that could not be stored is said so on the card, which stays to be answered again.
using VerdictCallback = std::function<Result<>(TlxAuditVerdict)>;

// "Expected demand 42–58, from 3 observed weeks."
QString demandRangeSentence(const TlxPrediction& prediction);

// The band on the 0–100 scale, as wide as its parent; never narrower than 4.
struct DemandBandBar {
  TlxPrediction prediction;

  Widget build(Context& context) const;
};

struct DemandForecastCard {
  TlxPrediction prediction;
  std::optional<QString> projectName;
  std::optional<TlxPrediction> projectPrediction;

  Widget build(Context& context) const;
};

// The check of one project's band, offered beside the whole week's.
struct DemandCheckArgs {
  QString projectName;
  TlxPrediction projectPrediction;
  VerdictCallback onAnswer;
};

// Opens on the whole week; with a project check the user may turn it to the project alone.
struct DemandCheckCard {
  TlxPrediction prediction;
  VerdictCallback onAnswer;
  std::function<Result<>()> onNotNow;  // A skip that could not be stored is said so, as an answer is.
  std::optional<DemandCheckArgs> projectCheck;

  static StatePtr createState();
};

struct DemandCheckThanks {
  Callback onTalk;
  Callback onNotNow;

  Widget build(Context& context) const;
};

}  // namespace tavi
