#include "base/testing/event_loop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace tavi {

void drainEvents() {
  constexpr int kMaxRounds = 10'000;
  QAbstractEventDispatcher* const dispatcher = QCoreApplication::eventDispatcher();
  for (int round = 0; round < kMaxRounds && dispatcher->processEvents(QEventLoop::AllEvents); ++round) {
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool waitUntil(const std::function<bool()>& condition, Duration limit) {
  const QDeadlineTimer deadline(limit);
  QTimer recheck;  // For conditions that no event announces.
  recheck.start(5ms);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

}  // namespace tavi
