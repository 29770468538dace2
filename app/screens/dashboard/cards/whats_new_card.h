#pragma once

#include "app/model/release_note.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

// What changed in the version just installed, until "Done".
struct WhatsNewCard {
  ReleaseNote release;
  Callback onDone;

  Widget build(Context& context) const;
};

}  // namespace tavi
