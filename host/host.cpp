#include "host/host.h"

namespace tavi::host {

Host::Host(const Messenger& messenger, const Desktop& desktop, Callback quit)
    : quit_(std::move(quit)),
      window_(desktop.clock, [this] { onWindowClosed(); }),
      windowControl_(messenger, window_),
      sessionActivity_(messenger, desktop.session),
      notifications_(messenger, desktop.notifications, [this] { window_.bringToFront(); }),
      activity_(messenger, desktop),
      localLlm_(messenger),
      calendar_(messenger, desktop.calendar),
      deepLinks_(messenger),
      clipboardImage_(messenger),
      loginItem_(messenger, desktop.loginItem),
      statusItem_(messenger, desktop, window_, quit_) {}

void Host::openUrls(const QStringList& urls) {
  deepLinks_.handle(urls);
  statusItem_.activateApp("deep_link");
}

bool Host::reopen() {
  if (window_.isVisible() || !statusItem_.isInTray()) return false;
  statusItem_.activateApp("app_activation");
  return true;
}

void Host::onWindowClosed() {
  if (!statusItem_.isInTray()) quit_();
}

}  // namespace tavi::host
