#include "host/panels/check_in/live_demand_store.h"

namespace tavi::host {
namespace {

constexpr double kRevealLevel = 0.9;
constexpr double kLeastReading = 0.001;
constexpr double kLevelThatFreesTheBottom = 0.247;
constexpr Duration kDrainTick = Duration(1s) / 30;
constexpr Duration kSlowDrain = 5s;
constexpr Duration kQuickDrain = 600ms;
constexpr Duration kStillRevealHold = 800ms;

}  // namespace

void LiveDemandStore::apply(const LiveDemandLevels& reading) {
  if (std::max(reading.y, reading.x) > kLeastReading && revealing.value() && !std::exchange(cuttingShort_, true)) {
    drain(kQuickDrain);
  }
  y.set(clampTo(reading.y, 0, 1));
  x.set(clampTo(reading.x, 0, 1));
  if (reading.impulse) impulses.emit(*reading.impulse);
  if (reading.bell) bell.set(*reading.bell);
}

void LiveDemandStore::revealIfNeeded(bool reduceMotion) {
  if (std::exchange(hasRevealedThisSession_, true)) return;
  setRevealLevel(kRevealLevel);
  if (!reduceMotion) return drain(kSlowDrain);
  revealDelay_.once(kStillRevealHold, [this] { drain(kQuickDrain); });
}

double LiveDemandStore::verticalLevel() const { return std::max(y.value(), revealLevel.value()); }

double LiveDemandStore::horizontalLevel() const {
  return std::max(x.value(), revealLevel.value()) * std::min(verticalLevel() / kLevelThatFreesTheBottom, 1.0);
}

void LiveDemandStore::drain(Duration over) {
  revealDelay_.cancel();
  const double step = revealLevel.value() * kDrainTick.count() / over.count();
  revealTimer_.every(kDrainTick, [this, step] {
    setRevealLevel(std::max(revealLevel.value() - step, 0.0));
    if (!revealing.value()) revealTimer_.cancel();
  });
}

void LiveDemandStore::setRevealLevel(double level) {
  revealLevel.set(level);
  revealing.set(level > 0);
}

}  // namespace tavi::host
