#pragma once

#include <QString>

#include <optional>

#include "base/task.h"
#include "ui/core/context.h"

namespace tavi {

// Opens the "Commit plan" dialog at once and makes the line that the user commits their active plan. `defaultReason`
// is stored when they do not say what changed. The future gives the line, or nothing when none was committed.
Future<std::optional<QString>> showPlanLineEditor(Context& context, const QString& defaultReason,
                                                  const QString& initialText = {});

}  // namespace tavi
