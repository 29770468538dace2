#pragma once

#include <optional>
#include <span>

#include "app/model/check_in.h"

// The three sustain readings that rest on check-ins alone. Each lies in 0..1, and is absent without evidence: a
// missing answer is never read as a low one.
namespace tavi::CheckInStats {

std::optional<double> workClarityReading(std::span<const CheckIn> checkIns);

// The reported say over the work; failing that, how often the protected target held and interruptions stayed away.
std::optional<double> autonomyReading(std::span<const CheckIn> checkIns);

// How often the mood point sat in the upper right, blended with the answered ratings.
std::optional<double> flowStateReading(std::span<const CheckIn> checkIns);

}  // namespace tavi::CheckInStats
