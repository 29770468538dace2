#pragma once

#include <optional>

#include "base/clock.h"
#include "base/json.h"

namespace tavi::host {

// The part of a reading that both the App's live feed and the guided tour send.
struct LiveDemandLevels {
  double y = 0;
  double x = 0;
  std::optional<QString> impulse;
  std::optional<QString> bell;
};

// What the coding agents demand right now, as the floating check-in shows it. Each field notifies by itself, so that
// moving water redraws nothing else.
class LiveDemandStore {
 public:
  static constexpr char kBellHidden[] = "hidden";
  static constexpr char kBellArmed[] = "armed";

  explicit LiveDemandStore(Clock& clock) : revealDelay_(clock), revealTimer_(clock) {}

  // A reading above nothing cuts the reveal short. Without a bell the bell stays as it is.
  void apply(const LiveDemandLevels& reading);
  // Fills the water and lets it drain, once in a launch, to show where it is.
  void revealIfNeeded(bool reduceMotion);

  // The levels that are drawn: the bottom water never stands out while the left is low.
  double verticalLevel() const;
  double horizontalLevel() const;

  ValueNotifier<double> y;
  ValueNotifier<double> x;
  ValueNotifier<double> revealLevel;
  ValueNotifier<bool> revealing;
  ValueNotifier<QString> bell{kBellHidden};
  ValueNotifier<int> awaiting;
  ValueNotifier<std::optional<QString>> stopped;
  Signal<QString> impulses;  // Their kinds.

 private:
  void drain(Duration over);
  void setRevealLevel(double level);

  bool hasRevealedThisSession_ = false;
  bool cuttingShort_ = false;
  Timer revealDelay_;
  Timer revealTimer_;
};

}  // namespace tavi::host
