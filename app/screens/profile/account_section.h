#pragma once

#include "ui/core/widget.h"

namespace tavi {

// Whether this installation is linked to an account, and the sign-in that links it. Leaving the view ends a sign-in.
struct AccountSection {
  static StatePtr createState();
};

}  // namespace tavi
