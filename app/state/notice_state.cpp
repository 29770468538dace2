#include "app/state/notice_state.h"

#include "app/readings/patterns/check_ins/check_in_patterns.h"
#include "app/readings/patterns/notices/delivery.h"
#include "app/readings/patterns/notices/weekly_notices.h"
#include "app/state/check_in_state.h"
#include "app/state/profile_state.h"
#include "app/state/readings.h"
#include "app/state/settings_state.h"
#include "app/store/preferences.h"
#include "app/store/work_record_repository.h"
#include "base/lists.h"

namespace tavi {

NoticeState::NoticeState(const StateServices& services, const SettingsState& settings, const ProfileState& profile,
                         const CheckInState& checkIns, const Readings& readings)
    : StateArea(services), settings_(settings), profile_(profile), checkIns_(checkIns), readings_(readings) {}

Result<> NoticeState::load() {
  const auto stored = repository().store().readNotices();
  TAVI_TRY(stored);
  hold(*stored);
  return {};
}

int NoticeState::unreadNoticeCount() const { return int(notices_.size()) - countWhere(notices_, &Notice::read); }

bool NoticeState::synthesisAskPending() const {
  const Notice* synthesis =
      firstWhere(newestFirst_, [](const Notice& notice) { return notice.kind == NoticeKind::synthesis; });
  return synthesis && setting(kSynthesisSetAsideKey).as<QString>() != synthesis->id;
}

std::optional<Notice> NoticeState::workSignalNotice() const {
  const Notice* notice =
      firstWhere(newestFirst_, [](const Notice& each) { return !each.read && drawsOnWorkSignals(each); });
  return notice ? std::optional(*notice) : std::nullopt;
}

Result<> NoticeState::markNoticeRead(const QString& id) {
  auto notices = notices_;
  for (Notice& notice : notices) notice.read |= notice.id == id;
  return replaceWith(std::move(notices));
}

Result<> NoticeState::markAllNoticesRead() {
  auto notices = notices_;
  for (Notice& notice : notices) notice.read = true;
  return replaceWith(std::move(notices));
}

bool NoticeState::weeklyNoticeArmed() const {
  return tavi::weeklyNoticeArmed(setting(kWeeklyNoticeArmedKey).as<bool>(), profile_.interferenceLine());
}

std::optional<bool> NoticeState::storedWeeklyNoticeArmed() const { return setting(kWeeklyNoticeArmedKey).as<bool>(); }

Result<> NoticeState::setWeeklyNoticeArmed(std::optional<bool> armed) {
  return changeSetting(kWeeklyNoticeArmedKey, armed ? Json(*armed) : Json::absent());
}

void NoticeState::rescheduleNotices() {
  nextPass_.cancel();
  if (!profile_.startingModel()) return;
  const auto inputs = [this] {
    return NoticeInputs{checkIns_.earliestFirst(), notices_, *profile_.startingModel(),
                        readings_.importProtectionLine(), readings_.importedHistoryIsSubstantial()};
  };

  const std::vector<Notice> fresh = WeeklyNotices::build(inputs(), readings_.checkInPatterns(), now());
  std::vector<Notice> notices = withAnsweredPromptsRead(
      withoutADayToComeOverAnImport(notices_, readings_.importedHistoryIsSubstantial()), checkIns_.earliestFirst());
  notices.insert(notices.end(), fresh.begin(), fresh.end());
  if (const auto stored = replaceWith(std::move(notices)); !stored) {
    return logLine("[notices] not saved: {}", stored.error().message);
  }
  for (const Notice& notice : fresh) {
    if (notice.kind == NoticeKind::synthesis) announce(notice);
  }
  if (const auto due = WeeklyNotices::nextDue(inputs(), now()); due > now()) {
    nextPass_.once(*due - now(), [this] { rescheduleNotices(); });
  }
}

void NoticeState::announce(const Notice& synthesis) {
  const Notice* const held = firstWhere(notices_, [&](const Notice& notice) { return notice.id == synthesis.id; });
  if (!held || held->read || !settings_.isOn(AppFlag::systemNotificationsEnabled) || !weeklyNoticeArmed()) return;
  const auto deliveries = setting(kUnbiddenDeliveriesKey).as<std::vector<DateTime>>().value_or(std::vector<DateTime>());
  const DateTime asked = now();
  const auto due = bannerDueAt(profile_.startingModel(), asked, deliveries);
  if (!due) return;
  if (*due > asked) return putOffBanner_.once(*due - asked, [this, synthesis] { announce(synthesis); });
  settingsFile().setValue(kUnbiddenDeliveriesKey, recordUnbiddenDelivery(deliveries, asked));
  services_.deliverNotification({synthesis.title, synthesis.body, AppRoute::synthesis});
}

Result<> NoticeState::replaceWith(std::vector<Notice> notices) {
  if (notices == notices_) return {};
  TAVI_TRY(repository().store().writeNotices(notices));
  hold(std::move(notices));
  return {};
}

void NoticeState::hold(std::vector<Notice> notices) {
  newestFirst_ = notices_ = std::move(notices);
  sortByDescending(newestFirst_, &Notice::at);
  notifyListeners();
}

}  // namespace tavi
