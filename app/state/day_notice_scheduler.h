#pragma once

#include "app/checkins/day_notices.h"
#include "app/state/state_area.h"

namespace tavi {

class DayState;
class HistoryState;
class ProfileState;
class SettingsState;

// Delivers the morning and the closing notice, each at most once a day, and only while notifications are on, the
// interference line allows them and the protected window is not open.
//
// The morning notice is due from its time until the closing notice's, unless the day has an intention, that was
// skipped, or the user has opened the window today. The closing notice is due from its time until the day is closed.
class DayNoticeScheduler final : public StateArea {
 public:
  DayNoticeScheduler(const StateServices& services, const SettingsState& settings, const ProfileState& profile,
                     const DayState& days, HistoryState& history);

  void markDayNoticeWindowOpened();

  // Delivers what is due now, and waits for the next time at which something may be.
  void reschedule();

 private:
  bool mayNotify() const;
  DateTime timeOf(DayNoticeKind kind, Date day) const;
  std::optional<DayNoticeKind> dueNow() const;
  DateTime nextChance() const;
  Task<> deliver(DayNoticeKind kind);
  Task<DayNotice> morningNotice();

  const SettingsState& settings_;
  const ProfileState& profile_;
  const DayState& days_;
  HistoryState& history_;
  Timer timer_{clock()};
  TaskScope delivery_;
};

}  // namespace tavi
