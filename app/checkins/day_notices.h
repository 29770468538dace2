#pragma once

#include <QString>

#include "app/metrics/dayfacts/day_facts.h"
#include "app/model/app_route.h"
#include "base/enum_table.h"

// The two notices of a day: in the morning to set its intention, and in the evening to close it.
namespace tavi {

enum class DayNoticeKind { morning, close };
struct DayNoticeKindRow {
  DayNoticeKind value;
  const char* id;
  AppRoute route;     // Where a tap leads.
  int defaultMinute;  // After local midnight, until the user chooses a time.
};
inline constexpr auto kDayNoticeKinds = enumTable<DayNoticeKind, DayNoticeKindRow>({
    {DayNoticeKind::morning, "morning", AppRoute::dayMorning, 510},
    {DayNoticeKind::close, "close", AppRoute::dayClose, 1050},
});

struct DayNotice {
  DayNoticeKind kind = DayNoticeKind::morning;
  QString title;
  QString body;

  AppRoute route() const { return kDayNoticeKinds[kind].route; }
};

DayNotice closeNoticeFor(const DayFacts& facts);

struct DayClosing {
  bool isClosed = false;  // By its shutdown ritual, or by skipping that.
  bool hadIntention = false;
};

// Whether a past day was begun, by an intention or by any recorded work, and never closed.
bool dayStillOpen(DayClosing closing, const DayFacts& facts);

}  // namespace tavi
