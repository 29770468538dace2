#include "app/live/activity/activity_counter.h"

#include <map>

#include "app/store/model_store_file.h"
#include "base/lists.h"
#include "base/paths.h"

namespace tavi {
namespace {

constexpr char kEventsKey[] = "activity_events";
constexpr char kAliveDaysKey[] = "activity_alive_days";
constexpr char kLastHeartbeatKey[] = "activity_last_heartbeat";
constexpr int kEventDaysKept = 7;
constexpr int kCountDaysKept = 90;

constexpr QLatin1StringView kInterruptionApps[] = {QLatin1StringView("com.apple.mobilesms"),
                                                   QLatin1StringView("com.apple.ichat"),
                                                   QLatin1StringView("com.apple.mail"),
                                                   QLatin1StringView("com.microsoft.outlook"),
                                                   QLatin1StringView("com.readdle.smartemail"),
                                                   QLatin1StringView("net.whatsapp.whatsapp"),
                                                   QLatin1StringView("desktop.whatsapp"),
                                                   QLatin1StringView("ru.keepcoder.telegram"),
                                                   QLatin1StringView("org.telegram.desktop"),
                                                   QLatin1StringView("org.whispersystems.signal-desktop"),
                                                   QLatin1StringView("com.apple.facetime"),
                                                   QLatin1StringView("com.tinyspeck.slackmacgap"),
                                                   QLatin1StringView("com.microsoft.teams"),
                                                   QLatin1StringView("com.hnc.discord"),
                                                   QLatin1StringView("us.zoom.xos")};

}  // namespace

std::vector<ActivityDayCount> computeDailyCounts(const JsonArray& events, const std::set<Date>& aliveDays, Date today) {
  // The start counts the week's stored events before its first frame, so each is read for what the count needs: its
  // time and kind, and an activation's application once it is reached.
  struct Counted {
    DateTime at;
    ActivityEventKind kind;
    const Json* item;
  };
  std::vector<Counted> counted;
  counted.reserve(events.size());
  for (const Json& item : events) {
    if (const std::optional<DateTime> at = ActivityEvent::timeIn(item))
      counted.push_back({.at = *at, .kind = ActivityEvent::kindIn(item), .item = &item});
  }

  std::map<Date, ActivityDayCount> counts;
  const auto countOf = [&](Date day) -> ActivityDayCount& { return counts.try_emplace(day, day).first->second; };
  for (const Date day : aliveDays) countOf(day);

  sortBy(counted, &Counted::at);
  std::optional<QString> previousApp;
  std::optional<Date> asleepSince;
  for (const Counted& event : counted) {
    ActivityDayCount& count = countOf(event.at.localDate());
    if (event.kind == ActivityEventKind::activation) {
      const std::optional<QString> bundleId = event.item->get<QString>(u"bundleId");
      if (!bundleId) continue;
      const QString app = bundleId->toLower();
      if (app == QLatin1StringView(kApplicationId) || app == previousApp) continue;
      previousApp = app;
      ++count.switches;
      if (containsValue(kInterruptionApps, app)) ++count.interruptions;
    } else if (event.kind == ActivityEventKind::willSleep) {
      asleepSince = count.date;
    } else if (event.kind == ActivityEventKind::didWake && asleepSince) {
      for (Date day = *asleepSince; day < std::min(count.date, today); ++day) countOf(day);
      asleepSince.reset();
    }
  }

  counts.erase(counts.lower_bound(today), counts.end());
  return mapped(counts, [](const auto& entry) { return entry.second; });
}

void ActivityCounter::record(const ActivityEvent& event, DateTime now) const {
  const std::int64_t cutoff = (now - elapsedDays(kEventDaysKept)).millisecondsSinceEpoch();
  const Json stored = settings_.valueOf(kEventsKey);
  JsonArray kept = filtered(stored.items(), [&](const Json& item) { return item.get<std::int64_t>("at") > cutoff; });
  kept.emplace_back(event);
  settings_.setValues({{kEventsKey, kept}, {kAliveDaysKey, aliveDaysWith(event.at.localDate(), now.localDate())}});
}

void ActivityCounter::recordHeartbeat(DateTime at) const {
  settings_.setValues({{kLastHeartbeatKey, at.millisecondsSinceEpoch()},
                       {kAliveDaysKey, aliveDaysWith(at.localDate(), at.localDate())}});
}

void ActivityCounter::dailyCounts(DateTime now) const {
  const Date oldestKept = now.localDate().plusDays(-kCountDaysKept);
  const Json stored = settings_.valueOf(kActivityDailyCountsKey);
  JsonObject counts;
  for (const auto& [key, value] : stored.members())
    if (parseActivityDayKey(key) >= oldestKept) counts.append(key, value);
  const Json events = settings_.valueOf(kEventsKey);
  for (const ActivityDayCount& day : computeDailyCounts(events.items(), aliveDays(), now.localDate())) {
    if (day.date >= oldestKept && !counts.contains(day.date.key()))
      counts.append(day.date.key(), JsonObject{{"switches", day.switches}, {"interruptions", day.interruptions}});
  }
  if (counts != stored.members()) settings_.setValue(kActivityDailyCountsKey, counts);
}

std::vector<ActivityDayCount> ActivityCounter::readDailyCounts() const {
  return readActivityDayCounts(settings_.valueOf(kActivityDailyCountsKey));
}

std::vector<ActivityEvent> ActivityCounter::loadActivityEvents() const {
  return settings_.valueOf(kEventsKey).as<std::vector<ActivityEvent>>().value_or(std::vector<ActivityEvent>());
}

std::set<Date> ActivityCounter::aliveDays() const {
  std::set<Date> days;
  for (const QString& key : settings_.valueOf(kAliveDaysKey).as<QStringList>().value_or(QStringList()))
    if (const auto day = parseActivityDayKey(key)) days.insert(*day);
  return days;
}

Json ActivityCounter::aliveDaysWith(Date day, Date today) const {
  std::set<Date> days = aliveDays();
  days.erase(days.begin(), days.lower_bound(today.plusDays(-kEventDaysKept)));
  days.insert(day);
  return JsonArray(days.begin(), days.end());
}

}  // namespace tavi
