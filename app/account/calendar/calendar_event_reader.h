#pragma once

#include <vector>

#include "app/model/context_item.h"
#include "base/channels/calendar.h"
#include "base/clock.h"

namespace tavi {

enum class CalendarAuth { notDetermined, denied, fullAccess };

struct CalendarEvent {
  QString title;
  DateTime start;
  DateTime end;
  bool isAllDay = false;
  QString availability;
  int attendeeCount = 0;

  std::int64_t durationMinutes() const { return inMinutes(end - start); }
  // Time that the user kept free, rather than a meeting.
  bool isFocusBlock() const { return availability == "free"; }
  ContextItem toContextItem() const;
};

// Whatever the host left out has its default.
CalendarEvent parseCalendarEvent(const Json& event);

// The user's calendar, as the host reads it.
class CalendarEventReader {
 public:
  static constexpr char kId[] = "calendar";
  static constexpr char kDisplayName[] = "Calendar";

  CalendarEventReader(Messenger messenger, Clock& clock);

  // As last heard from the host, by either of the two calls below. A call that fails counts as `notDetermined`.
  CalendarAuth authorization() const { return authorization_; }
  Task<CalendarAuth> calendarAuthorization() { return ask(channels::calendar::authorizationStatus); }
  Task<CalendarAuth> requestAccess() { return ask(channels::calendar::requestAccess); }

  bool isConnected() const { return authorization_ == CalendarAuth::fullAccess; }
  std::vector<ContextAccountRef> accounts() const;

  // From `since`, a day ago unless given, until now. Empty, and the host is not asked, unless it is connected.
  Task<Result<std::vector<CalendarEvent>>> readEvents(int limit, std::optional<DateTime> since = {});
  Task<Result<std::vector<ContextItem>>> read(int limit, std::optional<DateTime> since = {});

 private:
  Task<CalendarAuth> ask(ChannelMethod<void, QString> method);

  MethodChannel channel_;
  Clock& clock_;
  CalendarAuth authorization_ = CalendarAuth::notDetermined;
};

}  // namespace tavi
