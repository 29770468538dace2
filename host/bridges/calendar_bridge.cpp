#include "host/bridges/calendar_bridge.h"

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

Json eventJson(const CalendarOccurrence& event) {
  return JsonObject{
      {"title", event.title.isEmpty() ? "Busy" : event.title},  {"startMillis", event.start.millisecondsSinceEpoch()},
      {"endMillis", event.end.millisecondsSinceEpoch()},        {"isAllDay", event.isAllDay},
      {"availability", kAvailabilities.id(event.availability)}, {"attendeeCount", event.attendeeCount},
  };
}

}  // namespace

CalendarBridge::CalendarBridge(Messenger messenger, platform::Calendar& calendar)
    : calendar_(calendar), channel_(std::move(messenger), "korvia/calendar") {
  channel_.handleAsync("authorizationStatus", [this](Json) { return status(); });
  channel_.handleAsync("requestAccess", [this](Json) { return status(); });
  channel_.handleAsync("eventsBetween", [this](Json arguments) { return eventsBetween(std::move(arguments)); });
}

Task<ChannelReply> CalendarBridge::status() {
  co_return Json(co_await calendar_.isAvailable() ? "fullAccess" : "denied");
}

Task<ChannelReply> CalendarBridge::eventsBetween(Json arguments) {
  const auto from = arguments.get<std::int64_t>("fromMillis");
  const auto to = arguments.get<std::int64_t>("toMillis");
  if (!from || !to) co_return ChannelError{"bad-args", "Expected fromMillis and toMillis"};
  const int limit = arguments["limit"].isInt() ? arguments.require<int>("limit") : kDefaultLimit;

  auto events = co_await calendar_.eventsBetween(DateTime::fromMilliseconds(*from), DateTime::fromMilliseconds(*to));
  sortBy(events, &CalendarOccurrence::start);
  co_return Json(jsonArrayOf(firstN(events, std::max(limit, 1)), eventJson));
}

}  // namespace tavi::host
