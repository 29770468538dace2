#include "app/live/activity/activity_feed.h"

#include "base/channels/activity.h"
#include "base/first_frame.h"

namespace tavi {

void ActivityFeed::start() {
  if (isListening()) return;
  const DateTime now = clock_.now();
  startedAt_ = now;
  lastDay_ = now.localDate();
  // Counting the days reads the week's stored events, thousands for one who moves between applications all day, and
  // so waits with the start's write for the window's first frame: the counts are read by the timeline, which is never
  // the first pane.
  recordingStart_ = afterFirstFrame([this] { recordStart(); });
  listener_.emplace(messenger_, channels::activity::kName, [this](const Json& json) {
    if (const auto event = ActivityEvent::fromJson(json)) handle(*event);
  });
  notifyListeners();
}

void ActivityFeed::recordStart() {
  if (const std::optional<DateTime> at = std::exchange(startedAt_, std::nullopt)) {
    counter_.dailyCounts(*at);
    counter_.record({.kind = ActivityEventKind::started, .at = *at}, *at);
  }
}

// An event that comes before the start is recorded goes after it, and after the days before the start are counted.
void ActivityFeed::handle(const ActivityEvent& event) {
  recordStart();
  events.emit(event);
  if (const Date day = event.at.localDate(); std::exchange(lastDay_, day) != day) counter_.dailyCounts(event.at);
  if (event.kind == ActivityEventKind::heartbeat) return counter_.recordHeartbeat(event.at);
  counter_.record(event, clock_.now());
  notifyListeners();
}

}  // namespace tavi
