#pragma once

#include "app/studies/initiatives.h"
#include "app/studies/team_experiments.h"

namespace tavi {

// What the user's organisation offers them: its initiatives, and its teams' experiments unless this build has none.
// Building it sends nothing.
struct OrganisationModels {
  OrganisationModels(ApiClient& api, ModelStoreFile& settings, Clock& clock, TeamExperimentsMode mode)
      : initiativesApi(api), initiatives(initiativesApi, settings) {
    switch (mode) {
      case TeamExperimentsMode::off: break;
      case TeamExperimentsMode::fixtures:
        teamExperiments = std::make_unique<TeamExperimentsModel>(std::make_unique<TeamExperimentFixtures>(clock));
        break;
      case TeamExperimentsMode::live:
        teamExperiments = std::make_unique<TeamExperimentsModel>(std::make_unique<TeamExperimentsClient>(api));
        break;
    }
  }

  InitiativesApi initiativesApi;
  InitiativesModel initiatives;
  std::unique_ptr<TeamExperimentsModel> teamExperiments;
};

}  // namespace tavi
