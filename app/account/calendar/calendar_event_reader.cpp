#include "app/account/calendar/calendar_event_reader.h"

#include "base/channels/calendar.h"
#include "base/enum_table.h"
#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

namespace contract = channels::calendar;

constexpr auto kAuthorizations = enumTable<CalendarAuth>({
    {CalendarAuth::notDetermined, "notDetermined"},
    {CalendarAuth::denied, "denied"},
    {CalendarAuth::fullAccess, "fullAccess"},
});

}  // namespace

ContextItem CalendarEvent::toContextItem() const {
  return {.source = ContextSource::calendar,
          .kind = isFocusBlock() ? ContextKind::focusBlock : ContextKind::meeting,
          .title = title,
          .occurredAt = start,
          .metadata = {{"durationMinutes", durationMinutes()},
                       {"isAllDay", isAllDay},
                       {"availability", availability},
                       {"attendeeCount", attendeeCount}}};
}

CalendarEvent parseCalendarEvent(const Json& json) {
  const auto event = contract::Event::fromJson(json);
  return {.title = event.title,
          .start = DateTime::fromMilliseconds(event.startMillis),
          .end = DateTime::fromMilliseconds(event.endMillis),
          .isAllDay = event.isAllDay,
          .availability = event.availability,
          .attendeeCount = event.attendeeCount};
}

CalendarEventReader::CalendarEventReader(Messenger messenger, Clock& clock)
    : channel_(std::move(messenger), contract::kName), clock_(clock) {}

std::vector<ContextAccountRef> CalendarEventReader::accounts() const {
  if (!isConnected()) return {};
  return {{kId, "This Mac"}};
}

Task<CalendarAuth> CalendarEventReader::ask(ChannelMethod<void, QString> method) {
  const Json reply = (co_await channel_.invoke(method)).valueOr({});
  authorization_ = kAuthorizations.fromId(reply.as<QString>()).value_or(CalendarAuth::notDetermined);
  co_return authorization_;
}

Task<Result<std::vector<CalendarEvent>>> CalendarEventReader::readEvents(int limit, std::optional<DateTime> since) {
  if (!isConnected()) co_return std::vector<CalendarEvent>();
  const DateTime now = clock_.now();
  const contract::Window window{.fromMillis = since.value_or(now - 24h).millisecondsSinceEpoch(),
                                .toMillis = now.millisecondsSinceEpoch(),
                                .limit = limit};
  const ChannelReply reply = co_await channel_.invoke(contract::eventsBetween, window);
  if (!reply) co_return Error{trim(fmt("{} {}", reply.error().code, reply.error().message))};
  co_return mapped(reply->items(), parseCalendarEvent);
}

Task<Result<std::vector<ContextItem>>> CalendarEventReader::read(int limit, std::optional<DateTime> since) {
  const auto events = co_await readEvents(limit, since);
  if (!events) co_return events.error();
  co_return mapped(*events, &CalendarEvent::toContextItem);
}

}  // namespace tavi
