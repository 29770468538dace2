#pragma once

#include "app/live/activity/activity_counter.h"
#include "base/channel.h"
#include "base/clock.h"
#include "base/notifier.h"

namespace tavi {

// Takes the host's activity events to the counter. Notifies after each one that is recorded; heartbeats are not.
class ActivityFeed : public ChangeNotifier {
 public:
  ActivityFeed(ActivityCounter counter, Messenger messenger, Clock& clock)
      : counter_(counter), messenger_(std::move(messenger)), clock_(clock) {}

  void start();
  bool isListening() const { return listener_.has_value(); }
  const ActivityCounter& counter() const { return counter_; }

  // Every event, before it is recorded.
  Signal<ActivityEvent> events;

 private:
  void handle(const ActivityEvent& event);
  // Counts the days before the start that have no count yet, and records the start; once.
  void recordStart();

  ActivityCounter counter_;
  Messenger messenger_;
  Clock& clock_;
  Date lastDay_;
  std::optional<EventListener> listener_;
  // The start, until it is recorded: its writes, with the settings file's syncs, wait for the window's first frame.
  std::optional<DateTime> startedAt_;
  Subscription recordingStart_;
};

}  // namespace tavi
