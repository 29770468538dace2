#include "app/state/day_notice_scheduler.h"

#include "app/readings/patterns/notices/delivery.h"
#include "app/state/day_state.h"
#include "app/state/history_state.h"
#include "app/state/profile_state.h"
#include "app/state/settings_state.h"
#include "app/store/work_record_repository.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr char kWindowOpenedKey[] = "day_notice_window_opened_at";
constexpr int kLastMinuteOfDay = 24 * 60 - 1;

QString deliveredKey(DayNoticeKind kind) { return "day_notice_delivered_" + kDayNoticeKinds.id(kind); }

}  // namespace

DayNoticeScheduler::DayNoticeScheduler(const StateServices& services, const SettingsState& settings,
                                       const ProfileState& profile, const DayState& days, HistoryState& history)
    : StateArea(services), settings_(settings), profile_(profile), days_(days), history_(history) {}

void DayNoticeScheduler::markDayNoticeWindowOpened() { std::ignore = changeSetting(kWindowOpenedKey, now()); }

void DayNoticeScheduler::reschedule() {
  timer_.cancel();
  if (!mayNotify()) return;
  if (const auto kind = dueNow(); kind && delivery_.isIdle()) delivery_.start(deliver(*kind));
  timer_.once(nextChance() - now(), [this] { reschedule(); });
}

bool DayNoticeScheduler::mayNotify() const {
  return settings_.isOn(AppFlag::systemNotificationsEnabled) && profile_.interferenceLine().allowsNotifications();
}

DateTime DayNoticeScheduler::timeOf(DayNoticeKind kind, Date day) const {
  const auto chosen = setting(fmt("day_notice_{}_minutes", kDayNoticeKinds.id(kind))).as<int>();
  return day.at(0, clampTo(chosen.value_or(kDayNoticeKinds[kind].defaultMinute), 0, kLastMinuteOfDay));
}

std::optional<DayNoticeKind> DayNoticeScheduler::dueNow() const {
  if (!mayNotify() || days_.isDayClosed(today()) || isInProtectedWindow(profile_.protectedHours(), now())) return {};
  const auto kind = now() >= timeOf(DayNoticeKind::close, today()) ? DayNoticeKind::close : DayNoticeKind::morning;
  if (now() < timeOf(kind, today()) || settingIsDay(deliveredKey(kind), today())) return {};
  if (kind == DayNoticeKind::morning && (!days_.morningIntentionDue() || settingIsDay(kWindowOpenedKey, today())))
    return {};
  return kind;
}

DateTime DayNoticeScheduler::nextChance() const {
  std::vector chances{timeOf(DayNoticeKind::morning, today()), timeOf(DayNoticeKind::close, today()),
                      timeOf(DayNoticeKind::morning, today().plusDays(1))};
  if (const auto window = protectedWindowOn(profile_.protectedHours(), today())) chances.push_back(window->end);
  std::erase_if(chances, [present = now()](DateTime chance) { return chance <= present; });
  return chances.empty() ? now() + 1min : std::ranges::min(chances);
}

Task<> DayNoticeScheduler::deliver(DayNoticeKind kind) {
  const Date day = today();
  DayNotice notice;
  if (kind == DayNoticeKind::morning) {
    notice = co_await morningNotice();
  } else {
    notice = closeNoticeFor(co_await history_.dayFactsBuilder().factsForDay(day));
  }
  if (day != today() || dueNow() != kind) co_return;
  settingsFile().setValue(deliveredKey(kind), day.midnight());
  services_.deliverNotification({notice.title, notice.body, notice.route()});
}

Task<DayNotice> DayNoticeScheduler::morningNotice() {
  const Date yesterday = today().plusDays(-1);
  const DayFacts facts = co_await history_.dayFactsBuilder().factsForDay(yesterday);
  const bool stillOpen = dayStillOpen({days_.isDayClosed(yesterday), days_.intentionFor(yesterday) != nullptr}, facts);
  co_return DayNotice{.kind = DayNoticeKind::morning,
                      .title = "What do you want to get done today?",
                      .body = stillOpen ? weekdayName(yesterday) + " is still open." : ""};
}

}  // namespace tavi
