#pragma once

#include <map>
#include <span>

#include "app/model/check_in.h"

// What a day looked like, from its check-ins alone.
namespace tavi {

enum class TaviDayState { empty, fragmented, strained, steady, clear, restored };

TaviDayState dayStateOf(std::span<const CheckIn> checkInsOfDay, bool isWeekend = false);

// One entry for every day from `first` to `last`. The check-ins may be in any order.
std::map<Date, TaviDayState> classifyDayStates(std::span<const CheckIn> checkIns, Date first, Date last);

}  // namespace tavi
