#include "host/quit_signals.h"

#include <signal.h>
#include <sys/eventfd.h>

#include <QSocketNotifier>

namespace tavi::host {

Subscription onQuitSignal(Callback quit) {
  // A handler may run at any time, so its descriptor stays open for the life of the process.
  static const int wakeUp = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  struct sigaction action{};
  action.sa_handler = [](int) { eventfd_write(wakeUp, 1); };
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) sigaction(number, &action, nullptr);

  const auto notifier = std::make_shared<QSocketNotifier>(wakeUp, QSocketNotifier::Read);
  QObject::connect(notifier.get(), &QSocketNotifier::activated, [quit = std::move(quit)] {
    eventfd_t count = 0;
    eventfd_read(wakeUp, &count);
    quit();
  });
  return Subscription([notifier] {});
}

}  // namespace tavi::host
