#pragma once

#include <optional>

#include "app/model/consent.h"
#include "base/date_time.h"

namespace tavi {

class ModelStoreFile;

// When the user first got something out of a history whose counts are shared on presumed consent.
std::optional<DateTime> readCountsHistoryBenefitAt(const ModelStoreFile& settings);

// Records that moment, once. True when this call wrote it.
bool stampHistoryBenefit(ModelStoreFile& settings, std::optional<ConsentBasis> historyBasis, DateTime now);

}  // namespace tavi
