#pragma once

#include "app/model/live_demand.h"
#include "base/notifier.h"

namespace tavi {

// Holds the latest live reading. Notifies when it changes, and for every reading that carries an impulse.
class LiveDemandSource : public ChangeNotifier {
 public:
  const LiveDemand& demand() const { return demand_; }

  void publish(const LiveDemand& reading) {
    if (reading == demand_ && !reading.impulse) return;
    demand_ = reading;
    notifyListeners();
  }

 private:
  LiveDemand demand_;
};

}  // namespace tavi
