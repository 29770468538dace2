#include "app/state/live_dependencies.h"

#include "app/account/account_services.h"
#include "app/state/tavi_controller.h"

namespace tavi {

LiveServices::Dependencies liveDependenciesOf(TaviController& controller, Messenger messenger, WatchedDesktop desktop) {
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
