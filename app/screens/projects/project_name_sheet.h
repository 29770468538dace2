#pragma once

#include "base/date_time.h"
#include "base/task.h"
#include "ui/core/context.h"

namespace tavi {

// A project that the record knows only by its digest.
struct UnnamedProject {
  QString label;
  int sessions = 0;
  Date firstDay;
  Date lastDay;
};

// Asks for the project's name. Gives it trimmed, or nothing when it is left unnamed; storing it is the caller's job.
Future<std::optional<QString>> showProjectNameSheet(Context& context, const UnnamedProject& project);

}  // namespace tavi
