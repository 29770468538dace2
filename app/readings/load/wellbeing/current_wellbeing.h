#pragma once

#include <optional>
#include <span>

#include "app/model/check_in.h"
#include "app/model/wellbeing_records.h"
#include "app/readings/load/wellbeing/wellbeing_classifier.h"

namespace tavi {

// All that the current state is read from. The lists may be in any order.
struct WellbeingEvidence {
  std::span<const CheckIn> checkIns;
  std::span<const DemandBucket> demandBuckets;
  std::optional<WellbeingMetricsBucket> accountLatest;
  std::span<const WellbeingMetricsBucket> accountEarlier;
};

// The state now, after replaying the days before it: the account's buckets when it has a latest one, else the last
// fourteen days of check-ins. Nothing when there is neither.
std::optional<ClassifiedState> liveReading(const WellbeingEvidence& evidence, DateTime now);

enum class LoadEvidenceTier { none, local, backend, health };
inline constexpr auto kLoadEvidenceTiers = enumTable<LoadEvidenceTier>({
    {LoadEvidenceTier::none, "none"},
    {LoadEvidenceTier::local, "local"},
    {LoadEvidenceTier::backend, "backend"},
    {LoadEvidenceTier::health, "health"},
});

LoadEvidenceTier loadEvidenceTier(const WellbeingEvidence& evidence);

// What the menu bar shows of the current state. The default is the band before there is any classification.
struct LoadBand {
  int level = -1;
  double confidence = 0;
  bool isImmature = true;
  QString label = "Learning";
  QString explanation = kStillLearningMessage;
  LoadEvidenceTier tier = LoadEvidenceTier::none;

  Json toJson() const;
  // Confidence and explanation take no part: a change in them alone is not worth sending.
  bool operator==(const LoadBand& other) const;
};

// The level is the state's severity, raised by the load flags of the day's tool telemetry.
LoadBand loadBandFor(const std::optional<ClassifiedState>& reading, const std::optional<RingSignalDay>& ringSignals,
                     LoadEvidenceTier tier);

}  // namespace tavi
