#pragma once

#include <functional>

#include "app/account/pulse/pulse_offer.h"
#include "ui/core/widget.h"

namespace tavi {

// One wave's items, one at a time; each answer is saved as it is tapped, and the session closed after the last.
struct PulseWaveSheet {
  std::shared_ptr<PulseRun> run;
  std::function<void(PulseOutcome)> onClose;
  // Set once the backend has confirmed the wave, after which closing it in any way is a completion.
  std::shared_ptr<bool> confirmed;

  static StatePtr createState();
};

// `left` when it is closed without an answer.
Task<PulseOutcome> showWaveSheet(Context& context, std::shared_ptr<PulseRun> run);

// The survey wave that the user's organisation has opened for them, unless they put it off for today. Its face, when
// given, draws the offer of the module with the card's start and not-now actions.
struct PulseOfferCard {
  using Face = std::function<Widget(const PulseModule& module, Callback onStart, Callback onNotNow)>;

  PulseOffer& offer;
  Face face;

  static StatePtr createState();
};

}  // namespace tavi
