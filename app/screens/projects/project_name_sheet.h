#pragma once

#include "app/design/palette.h"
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
// Over a page that keeps its own night whatever the app's theme, `brightness` holds the sheet to that page's.
Future<std::optional<QString>> showProjectNameSheet(Context& context, const UnnamedProject& project,
                                                    std::optional<Brightness> brightness = {});

}  // namespace tavi
