#pragma once

#include "app/live/live_services.h"
#include "app/model/check_in.h"
#include "app/readings/load/wellbeing/current_wellbeing.h"
#include "app/state/state_areas.h"
#include "base/channel.h"

namespace tavi {

// Keeps the host's menu-bar item and floating panels in step with the app, sending only what has changed. While the app
// is locked they are told nothing that comes from the journal. Nobody learns whether a call arrived.
class MenuBarSync {
 public:
  MenuBarSync(Messenger messenger, StateAreas& controller, LiveServices& live, const ValueNotifier<bool>& locked);

  void start();

  // Tells the floating check-in what became of the point that opened the full sheet.
  void resolveFloatingCheckInPoint(MoodPoint point, bool captured);

 private:
  void pushPanels();
  void pushTelemetry();
  void pushLiveDemand();
  void pushToolSignal();
  void pushAway();
  template <class Arguments>
  void sendIfChanged(const ChannelMethod<Arguments>& method, const std::type_identity_t<Arguments>& arguments) {
    sendIfChanged(method.name, Json(arguments));
  }
  void sendIfChanged(const char* method, Json arguments);

  MethodChannel channel_;
  StateAreas& controller_;
  LiveServices& live_;
  const ValueNotifier<bool>& locked_;
  std::map<std::string_view, Json> lastSent_;
  LoadBand loadBand_;
  std::optional<std::pair<LoadBand, int>> lastTelemetry_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace tavi
