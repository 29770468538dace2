#include "app/state/live_dependencies.h"

#include "app/account/account_services.h"
#include "app/state/check_in_state.h"
#include "app/state/settings_state.h"
#include "app/state/state_areas.h"
#include "app/store/work_record_repository.h"
#include "base/clock.h"

namespace tavi {

LiveServices::Dependencies liveDependenciesOf(StateAreas& controller, Messenger messenger, WatchedDesktop desktop) {
  AccountServices& account = controller.account();
  return {
      .settings = controller.repository().settings(),
      .store = controller.repository().store(),
      .messenger = std::move(messenger),
      .clock = controller.clock(),
      .processes = desktop.processes,
      .folders = desktop.folders,
      .screenSaver = desktop.screenSaver,
      .fetchConnectedTools = [&account] { return account.connectedTools.list(); },
      .ringPhone =
          [&account](SettleBellFire fire) {
            return account.checkInPrompts.registerCheckInPrompt(kSettleBellFires.id(fire));
          },
      .checkInsEarliestFirst = [&controller] { return std::span(controller.checkIns().earliestFirst()); },
      .appState = controller,
  };
}

}  // namespace tavi
