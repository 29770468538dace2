#pragma once

#include "base/channel.h"
#include "platform/calendar.h"

namespace tavi::host {

// korvia/calendar: the events of a range. The desktop asks for no permission: access is full where it has a calendar
// service and denied where it has none.
class CalendarBridge {
 public:
  CalendarBridge(Messenger messenger, platform::Calendar& calendar);

 private:
  Task<ChannelReply> status();
  Task<ChannelReply> eventsBetween(Json arguments);

  platform::Calendar& calendar_;
  MethodChannel channel_;
};

}  // namespace tavi::host
