#pragma once

#include "app/model/notice.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

// "09:05" today, "Yesterday 23:59", "3 Mar", or in another year "28 Dec 2025".
QString noticeTimeLabel(DateTime at, Date today);

// One notice of the inbox, as a card.
struct NoticeRow {
  Notice notice;
  Date today;
  Callback onMarkRead;    // Runs on a tap while the notice is unread.
  Callback onUnpackWeek;  // Optional.
  Callback onCheckIn;     // Optional: opens the check-in that a prompt asks for.

  Widget build(Context& context) const;
};

}  // namespace tavi
