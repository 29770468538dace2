#pragma once

#include <QString>

#include "base/json.h"

namespace tavi {

// An initiative as the organisation's backend lists it: Acme's quiet Friday afternoons, scored as having moved as
// declared.
JsonObject quietFridaysInitiative(const QString& id, const QString& status = "published");

}  // namespace tavi
