#pragma once

#include "app/screens/check_in/sheet/questions.h"
#include "base/notifier.h"

namespace tavi {

// Asks, within a check-in, for what the starting model still lacks.
struct OneThingCard {
  std::optional<TaviIntention> chosenIntention;
  std::optional<ProtectionTarget> chosenProtection;
  bool askIntention = false;
  bool askProtection = false;
  AnswerHandler<TaviIntention> onIntention;
  AnswerHandler<ProtectionTarget> onProtection;
  Callback onDismiss;

  Widget build(Context& context) const;
};

}  // namespace tavi
