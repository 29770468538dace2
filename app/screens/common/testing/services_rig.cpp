#include "app/screens/common/testing/services_rig.h"

#include "app/mcp/tools/mcp_tool_context.h"
#include "app/state/live_dependencies.h"

namespace tavi {

struct ServicesRig::Built {
  ServicesRig& rig;
  StateAreas& controller = rig.controller();
  HostNavigation navigation{rig.appSide, controller.webAppHost()};
  NotificationClient notifications{rig.appSide, navigation};
  LoginItemClient loginItem{rig.appSide};
  AppLock appLock{rig.secrets, rig.authenticator};
  LiveServices live{liveDependenciesOf(controller, rig.appSide, {rig.processes, rig.folders, rig.screenSaver})};
  McpToolContext mcpTools{controller};
  McpConnectionStore mcp{rig.store.settings(), rig.store.store().accessLog(), mcpTools, controller.account().usage,
                         rig.clock};
  ScreenServices services{rig.launcher, rig.secrets, rig.appSide, navigation,  notifications,    loginItem,
                          appLock,      live,        mcp,         rig.sharing, &rig.inForeground};
};

ServicesRig::ServicesRig(DateTime now) : ScreenRig(now) {
  notificationHost_.handle("requestAuthorization", [this](const Json&) { return Json(systemNotifications.available); });
  notificationHost_.on("deliver", [this](const Json& arguments) {
    systemNotifications.show(*arguments.get<QString>("title"), *arguments.get<QString>("body"), {});
  });

  const auto status = [this](const Json&) { return Json(platform::kLoginItemStatuses.id(loginItem.status())); };
  loginItemHost_.handle("status", status);
  loginItemHost_.handle("setEnabled", [this, status](const Json& arguments) -> ChannelReply {
    const Result<> changed = loginItem.setEnabled(*arguments.get<bool>("enabled"));
    if (!changed) return ChannelError{"toggle-failed", changed.error().message};
    return status({});
  });
}

ServicesRig::~ServicesRig() = default;

const ScreenServices& ServicesRig::services() {
  if (!built_) built_.reset(new Built{*this});
  return built_->services;
}

Widget ServicesRig::inScope(Widget frame) {
  return ScreenServicesScope{services(), ScreenRig::inScope(std::move(frame))};
}

void ServicesRig::beforeRestart() { built_.reset(); }

}  // namespace tavi
