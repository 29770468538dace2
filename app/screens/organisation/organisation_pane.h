#pragma once

#include "ui/core/widget.h"

namespace tavi {

class StateAreas;

// Whether the user is in a study of an organisation, or has been offered one of its initiatives or team experiments.
bool belongsToOrganisation(StateAreas& controller);

// What the user's organisation offers them: its initiatives, then its teams' experiments where this build has them.
struct OrganisationPane {
  Widget build(Context& context) const;
};

}  // namespace tavi
