#pragma once

#include "app/mcp/tools/project_resolver.h"
#include "app/model/project_periods.h"

namespace tavi {

// The demand of each project, in more detail for the agent's own. There are no `periods` before the account has
// answered.
Json projectsBlock(const std::optional<ProjectPeriods>& periods, const ThisProject& thisProject);

}  // namespace tavi
