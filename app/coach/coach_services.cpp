#include "app/coach/coach_services.h"

#include "app/account/account_services.h"
#include "app/state/settings_state.h"
#include "app/state/state_areas.h"
#include "app/store/work_record_repository.h"
#include "base/clock.h"
#include "base/paths.h"

namespace tavi {

CoachServices::CoachServices(StateAreas& controller, Messenger messenger)
    : purposes(controller.account()),
      localAi({.settings = controller.repository().settings(),
               .messenger = std::move(messenger),
               .clock = controller.clock(),
               .modelFolder = homeDirectory() + "/offline_models",
               .personas = [this](const QString& key) { return purposes.cachedPersona(key); },
               .journal = [&controller](const QString& text) { return journalContextForCoach(controller, text); },
               .coachReachable = controller.account().apiClient.hasBackend()}) {}

void CoachServices::start() {
  tasks_.start([this]() -> Task<> { co_await purposes.personaFor(kWarmPersona); });
}

}  // namespace tavi
