#include "host/bridges/activity_monitor.h"

#include "base/channels/activity.h"

namespace tavi::host {
namespace {

QString orUnknown(const QString& text) { return text.isEmpty() ? "unknown" : text; }

}  // namespace

ActivityMonitor::ActivityMonitor(Messenger messenger, const Desktop& desktop)
    : desktop_(desktop),
      events_(
          std::move(messenger), channels::activity::kName, [this] { start(); }, [this] { stop(); }),
      heartbeat_(desktop.clock) {}

void ActivityMonitor::start() {
  sources_.push_back(desktop_.windows.activations.listen(
      [this](const platform::FrontApp& app) { emit("activation", orUnknown(app.id), orUnknown(app.name)); }));
  sources_.push_back(desktop_.session.events.listen([this](platform::SessionEvent event) {
    if (event == platform::SessionEvent::willSleep) emit("willSleep");
    if (event == platform::SessionEvent::didWake) emit("didWake");
  }));
  emit("started");
  heartbeat_.every(60s, [this] { emit("heartbeat"); });
}

void ActivityMonitor::stop() {
  sources_.clear();
  heartbeat_.cancel();
}

void ActivityMonitor::emit(const char* kind, std::optional<QString> bundleId, std::optional<QString> appName) const {
  events_.send(channels::activity::Report{.kind = kind,
                                          .atMillis = desktop_.clock.now().millisecondsSinceEpoch(),
                                          .bundleId = std::move(bundleId),
                                          .appName = std::move(appName)});
}

}  // namespace tavi::host
