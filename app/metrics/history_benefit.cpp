#include "app/metrics/history_benefit.h"

#include "app/store/model_store_file.h"

namespace tavi {
namespace {

constexpr char kBenefitKey[] = "counts_history_benefit_at";

}  // namespace

std::optional<DateTime> readCountsHistoryBenefitAt(const ModelStoreFile& settings) {
  return settings.valueOf(kBenefitKey).as<DateTime>();
}

bool stampHistoryBenefit(ModelStoreFile& settings, std::optional<ConsentBasis> historyBasis, DateTime now) {
  if (historyBasis != ConsentBasis::presumed || readCountsHistoryBenefitAt(settings)) return false;
  return settings.setValue(kBenefitKey, now);
}

}  // namespace tavi
