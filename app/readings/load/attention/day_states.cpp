#include "app/readings/load/attention/day_states.h"

#include <unordered_map>

#include "base/running_mean.h"

namespace tavi {
namespace {

class DayTally {
 public:
  void add(const CheckIn& checkIn) {
    ratings_.add(checkIn.rating);
    broke_ |= checkIn.rating <= 1 || checkIn.protectedTarget == false;
    pressed_ |= checkIn.derailersHit.size() >= 2 || checkIn.stressPerception == StressPerception::threat;
  }

  TaviDayState state(bool isWeekend) const {
    constexpr double kStrainedAverage = 2;
    constexpr double kClearAverage = 4;
    const auto average = ratings_.value();
    if (!average) return TaviDayState::empty;
    if (broke_) return TaviDayState::fragmented;
    if (pressed_ || *average <= kStrainedAverage) return TaviDayState::strained;
    if (isWeekend) return TaviDayState::restored;
    return *average >= kClearAverage ? TaviDayState::clear : TaviDayState::steady;
  }

 private:
  RunningMean ratings_;
  bool broke_ = false;
  bool pressed_ = false;
};

}  // namespace

TaviDayState dayStateOf(std::span<const CheckIn> checkInsOfDay, bool isWeekend) {
  DayTally tally;
  for (const CheckIn& checkIn : checkInsOfDay) tally.add(checkIn);
  return tally.state(isWeekend);
}

std::map<Date, TaviDayState> classifyDayStates(std::span<const CheckIn> checkIns, Date first, Date last) {
  constexpr int kSaturday = 6;
  std::unordered_map<Date, DayTally> tallies;
  for (const CheckIn& checkIn : checkIns) tallies[checkIn.day()].add(checkIn);
  std::map<Date, TaviDayState> states;
  for (Date day = first; day <= last; ++day) states[day] = tallies[day].state(day.weekday() >= kSaturday);
  return states;
}

TaviDayState checkInState(const CheckIn& checkIn) {
  return classifyDayStates(std::span(&checkIn, 1), checkIn.day(), checkIn.day()).at(checkIn.day());
}

QString dayStateName(TaviDayState state) {
  switch (state) {
    case TaviDayState::empty: return "No check-ins";
    case TaviDayState::fragmented: return "Fragmented";
    case TaviDayState::strained: return "Strained";
    case TaviDayState::steady: return "Steady";
    case TaviDayState::clear: return "Clear";
    case TaviDayState::restored: return "Restored";
  }
  return {};
}

}  // namespace tavi
