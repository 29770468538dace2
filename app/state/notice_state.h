#pragma once

#include "app/model/notice.h"
#include "app/state/state_area.h"

namespace tavi {

class CheckInState;
class ProfileState;
class Readings;
class SettingsState;

// The inbox: it makes the notices that are due, sets a timer for the next, and announces a new weekly synthesis as far
// as the interference line allows.
class NoticeState final : public StateArea {
 public:
  // The newest synthesis notice whose ask the user set aside, by its id: the ask waits for a newer one.
  static constexpr char kSynthesisSetAsideKey[] = "dismissed_ask_tavi_notice_id";

  NoticeState(const StateServices& services, const SettingsState& settings, const ProfileState& profile,
              const CheckInState& checkIns, const Readings& readings);

  Result<> load();
  // Takes these as what the journal now holds.
  void hold(std::vector<Notice> notices);

  // Newest first.
  const std::vector<Notice>& noticesByTime() const { return newestFirst_; }
  // In the order they were made.
  const std::vector<Notice>& all() const { return notices_; }
  int unreadNoticeCount() const;
  // There is a weekly synthesis notice, and the user has not put its ask to the coach aside.
  bool synthesisAskPending() const;

  // The newest unread notice drawn from the paired tools' work, if any.
  std::optional<Notice> workSignalNotice() const;

  Result<> markNoticeRead(const QString& id);
  Result<> markAllNoticesRead();

  // Whether the weekly synthesis may be announced: the user's choice, else what their line implies.
  bool weeklyNoticeArmed() const;
  // The user's own choice; none while they have made none.
  std::optional<bool> storedWeeklyNoticeArmed() const;
  // None takes the choice back, so that the line decides again.
  Result<> setWeeklyNoticeArmed(std::optional<bool> armed);

  void rescheduleNotices();

 private:
  Result<> replaceWith(std::vector<Notice> notices);
  void announce(const Notice& synthesis);

  const SettingsState& settings_;
  const ProfileState& profile_;
  const CheckInState& checkIns_;
  const Readings& readings_;
  std::vector<Notice> notices_;
  std::vector<Notice> newestFirst_;
  Timer nextPass_{clock()};
  Timer putOffBanner_{clock()};
};

}  // namespace tavi
