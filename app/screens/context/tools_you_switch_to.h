#pragma once

#include <functional>

#include "app/account/support/integration_requests.h"
#include "ui/core/widget.h"

namespace tavi {

// The connectors of the apps that the user keeps switching to, matched on this machine: connect one, set one up, vote
// for one that is not supported yet, or put it away for good. Nothing at all while there is none.
struct ToolsYouSwitchTo {
  IntegrationRequests& requests;
  std::function<void(const SuggestedConnector&)> onConnect;
  Callback onSetUp;

  static StatePtr createState();
};

}  // namespace tavi
