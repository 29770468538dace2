#pragma once

#include "app/model/chronotype.h"
#include "ui/core/widget.h"

namespace tavi {

// A kept bird as a 1200 × 630 picture to share, on the night ground: the bird's stars, the user's own caption for it
// and how many days ran that way, under where the reading came from.
struct KeptBirdShareCard {
  ChronotypeLabel label;
  QString periodPhrase;  // "this month"
  QString address;       // The product's site, by its host name; nothing when it is not set.

  Widget build(Context& context) const;
};

}  // namespace tavi
