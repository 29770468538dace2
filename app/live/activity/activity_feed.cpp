#include "app/live/activity/activity_feed.h"

#include "base/channels/activity.h"

namespace tavi {

void ActivityFeed::start() {
  if (isListening()) return;
  const DateTime now = clock_.now();
  counter_.dailyCounts(now);
  counter_.record({.kind = ActivityEventKind::started, .at = now}, now);
  lastDay_ = now.localDate();
  listener_.emplace(messenger_, channels::activity::kName, [this](const Json& json) {
    if (const auto event = ActivityEvent::fromJson(json)) handle(*event);
  });
  notifyListeners();
}

void ActivityFeed::handle(const ActivityEvent& event) {
  events.emit(event);
  if (const Date day = event.at.localDate(); std::exchange(lastDay_, day) != day) counter_.dailyCounts(event.at);
  if (event.kind == ActivityEventKind::heartbeat) return counter_.recordHeartbeat(event.at);
  counter_.record(event, clock_.now());
  notifyListeners();
}

}  // namespace tavi
