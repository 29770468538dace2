#pragma once

#include <optional>

#include "app/readings/load/sleep/sleep_readings.h"
#include "app/state/state_area.h"

namespace tavi {

// The last seven nights that the sleep panels draw, read from the account while syncing. Each is read for the seven
// days ending today once a panel has asked for it, and read again when the day changes, so a window left open
// overnight shows last night. Held in memory only.
class SleepState final : public StateArea {
 public:
  // What is held goes when the user stops syncing; what a panel asked for is read again once syncing is back.
  explicit SleepState(const StateServices& services);

  // Nothing until a read has given something. The last read stays while the next one runs.
  const std::optional<NightBeforeRows>& nightBeforeRows() const { return nightBefore_.held; }
  const std::optional<SleepNights>& sleepRangeNights() const { return range_.held; }
  // The day that the seven days of each end on.
  std::optional<Date> nightBeforeRowsDay() const { return nightBefore_.readFor; }
  std::optional<Date> sleepRangeNightsDay() const { return range_.readFor; }

  // Each starts a read unless one for today has been made or is running. A failure leaves what is held.
  void loadNightBeforeRows();
  void loadSleepRangeNights();
  // Reads again what has been asked for once the day has changed.
  void dayChanged();
  void forget();

 private:
  template <class Value>
  struct Held {
    std::optional<Value> held;
    std::optional<Date> readFor;
    std::optional<Date> reading;
    bool wanted = false;
  };

  template <class Value, class Read>
  void load(Held<Value>& slot, Read read);

  Held<NightBeforeRows> nightBefore_;
  Held<SleepNights> range_;
  Subscription switches_;
  TaskScope reads_;
};

}  // namespace tavi
