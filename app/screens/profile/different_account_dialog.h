#pragma once

#include "app/account/session/loopback_sign_in.h"
#include "ui/core/context.h"

namespace tavi {

// True only when the user chooses to switch to the account that has just signed in.
Task<bool> showDifferentAccountDialog(Context& context, PendingAccountLink link);

}  // namespace tavi
