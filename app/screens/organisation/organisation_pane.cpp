#include "app/screens/organisation/organisation_pane.h"

#include "app/design/design.h"
#include "app/design/widgets/settings_page.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/organisation/initiatives_section.h"
#include "app/screens/organisation/team_experiments_section.h"
#include "app/studies/initiatives.h"
#include "app/studies/org_studies.h"
#include "app/studies/team_experiments.h"

namespace tavi {

bool belongsToOrganisation(StateAreas& controller) {
  const auto& studies = controller.orgStudies().studies();
  if (studies && !studies->isEmpty()) return true;
  const InitiativesModel& initiatives = controller.initiatives();
  if (!initiatives.initiatives().empty() && initiatives.readState() != InitiativeReadState::noOrganisation) return true;
  const TeamExperimentsModel* experiments = controller.teamExperiments();
  return experiments && !experiments->visibleExperiments().empty();
}

Widget OrganisationPane::build(Context& context) const {
  StateAreas& controller = TaviControllerScope::read(context);
  TeamExperimentsModel* experiments = controller.teamExperiments();
  const auto card = [](Widget section) { return section | padding(18) | SurfaceCard{}; };
  return SettingsPage{"Organisation",
                      "What your organisation offers you. It sees only what you choose to share.",
                      {
                          card(InitiativesSection{controller.initiatives()}),
                          when(experiments, [&] { return card(TeamExperimentsSection{*experiments}); }),
                      }};
}

}  // namespace tavi
