#include "host/bridges/calendar_bridge.h"

#include "base/channels/calendar.h"
#include "base/enum_table.h"
#include "base/lists.h"

namespace tavi::host {
namespace {

using platform::Availability;
using platform::CalendarOccurrence;

constexpr int kDefaultLimit = 50;
constexpr auto kAvailabilities = enumTable<Availability>({
    {Availability::busy, "busy"},
    {Availability::free, "free"},
    {Availability::tentative, "tentative"},
    {Availability::unavailable, "unavailable"},
});

namespace contract = channels::calendar;

contract::Event eventOf(const CalendarOccurrence& event) {
  return {.title = event.title.isEmpty() ? "Busy" : event.title,
          .startMillis = event.start.millisecondsSinceEpoch(),
          .endMillis = event.end.millisecondsSinceEpoch(),
          .isAllDay = event.isAllDay,
          .availability = kAvailabilities.id(event.availability),
          .attendeeCount = event.attendeeCount};
}

}  // namespace

CalendarBridge::CalendarBridge(Messenger messenger, platform::Calendar& calendar)
    : calendar_(calendar), channel_(std::move(messenger), contract::kName) {
  channel_.handleAsync(contract::authorizationStatus, [this](Json) { return status(); });
  channel_.handleAsync(contract::requestAccess, [this](Json) { return status(); });
  channel_.handleAsync(contract::eventsBetween, [this](Json arguments) { return eventsBetween(std::move(arguments)); });
}

Task<ChannelReply> CalendarBridge::status() {
  co_return Json(co_await calendar_.isAvailable() ? "fullAccess" : "denied");
}

Task<ChannelReply> CalendarBridge::eventsBetween(Json arguments) {
  const auto window = contract::eventsBetween.read(arguments);
  if (!window) co_return ChannelError{"bad-args", "Expected fromMillis and toMillis"};
  const int limit = window->limit.value_or(kDefaultLimit);

  auto events = co_await calendar_.eventsBetween(DateTime::fromMilliseconds(window->fromMillis),
                                                 DateTime::fromMilliseconds(window->toMillis));
  sortBy(events, &CalendarOccurrence::start);
  co_return Json(mapped(firstN(events, std::max(limit, 1)), eventOf));
}

}  // namespace tavi::host
