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

// The state of a day that holds this check-in alone. A check-in's state is named by it wherever it is shown, so that a
// day of one check-in reads the same on the calendar as in its readings, whether a mood or a rating was given.
TaviDayState checkInState(const CheckIn& checkIn);

// "Strained", and "No check-ins" for an empty day.
QString dayStateName(TaviDayState state);

}  // namespace tavi
