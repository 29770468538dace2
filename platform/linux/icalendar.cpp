#include "platform/linux/icalendar.h"

#include <libical/ical.h>

#include <QRegularExpression>

#include <set>

namespace tavi::platform {
namespace {

// Bounds the work that a rule such as "every second since 1970" can cause.
constexpr int kMaxRecurrences = 200'000;

template <auto free, class T>
auto ownedBy(T* pointer) {
  return std::unique_ptr<T, decltype(free)>(pointer, free);
}

// Dates and times without a zone are local.
DateTime instantOf(icaltimetype time) {
  if (time.is_date || !time.zone) {
    return DateTime::local(time.year, time.month, time.day, time.hour, time.minute, time.second);
  }
  return DateTime::fromMilliseconds(icaltime_as_timet_with_zone(time, time.zone) * std::int64_t{1000});
}

std::vector<icalproperty*> propertiesOf(icalcomponent* event, icalproperty_kind kind) {
  std::vector<icalproperty*> properties;
  for (auto* property = icalcomponent_get_first_property(event, kind); property;
       property = icalcomponent_get_next_property(event, kind)) {
    properties.push_back(property);
  }
  return properties;
}

std::vector<DateTime> instantsOf(icalcomponent* event, icalproperty_kind kind) {
  std::vector<DateTime> instants;
  for (icalproperty* property : propertiesOf(event, kind)) {
    const icaltimetype time = icalproperty_get_datetime_with_component(property, event);
    if (!icaltime_is_null_time(time)) instants.push_back(instantOf(time));
  }
  return instants;
}

std::set<DateTime> startsBefore(icalcomponent* event, DateTime limit) {
  const icaltimetype first = icalcomponent_get_dtstart(event);
  std::set<DateTime> starts{instantOf(first)};
  for (const DateTime added : instantsOf(event, ICAL_RDATE_PROPERTY)) starts.insert(added);
  for (icalproperty* rule : propertiesOf(event, ICAL_RRULE_PROPERTY)) {
    const auto series = ownedBy<icalrecur_iterator_free>(icalrecur_iterator_new(icalproperty_get_rrule(rule), first));
    for (int count = 0; series && count < kMaxRecurrences; ++count) {
      icaltimetype next = icalrecur_iterator_next(series.get());
      if (icaltime_is_null_time(next)) break;
      next.zone = first.zone;
      if (instantOf(next) >= limit) break;
      starts.insert(instantOf(next));
    }
  }
  for (const DateTime excluded : instantsOf(event, ICAL_EXDATE_PROPERTY)) starts.erase(excluded);
  return starts;
}

Availability availabilityOf(icalcomponent* event) {
  for (icalproperty* property : propertiesOf(event, ICAL_TRANSP_PROPERTY)) {
    if (icalproperty_get_transp(property) == ICAL_TRANSP_TRANSPARENT) return Availability::free;
  }
  for (icalproperty* property : propertiesOf(event, ICAL_X_PROPERTY)) {
    if (qstrcmp(icalproperty_get_x_name(property), "X-MICROSOFT-CDO-BUSYSTATUS") == 0 &&
        qstrcmp(icalproperty_get_x(property), "OOF") == 0) {
      return Availability::unavailable;
    }
  }
  return icalcomponent_get_status(event) == ICAL_STATUS_TENTATIVE ? Availability::tentative : Availability::busy;
}

CalendarOccurrence occurrenceAt(icalcomponent* event, DateTime start) {
  const icaltimetype first = icalcomponent_get_dtstart(event);
  const icaltimetype last = icalcomponent_get_dtend(event);
  const DateTime firstEnd = instantOf(icaltime_is_null_time(last) ? first : last);
  return {
      .title = QString::fromUtf8(icalcomponent_get_summary(event)),
      .start = start,
      .end = first.is_date ? start.plusDays(std::max(1, calendarDaysBetween(instantOf(first), firstEnd)))
                           : start + (firstEnd - instantOf(first)),
      .isAllDay = first.is_date != 0,
      .availability = availabilityOf(event),
      .attendeeCount = icalcomponent_count_properties(event, ICAL_ATTENDEE_PROPERTY),
  };
}

}  // namespace

std::vector<CalendarOccurrence> expandOccurrences(const QStringList& components, DateTime from, DateTime to) {
  const auto calendar = ownedBy<icalcomponent_free>(icalcomponent_new_vcalendar());
  std::vector<icalcomponent*> events;
  for (const QString& text : components) {
    icalcomponent* const component = icalcomponent_new_from_string(qUtf8Printable(text));
    if (!component) continue;
    icalcomponent_add_component(calendar.get(), component);
    if (icalcomponent_isa(component) == ICAL_VEVENT_COMPONENT) events.push_back(component);
  }

  std::set<std::pair<QByteArray, DateTime>> moved;
  for (icalcomponent* event : events) {
    for (const DateTime original : instantsOf(event, ICAL_RECURRENCEID_PROPERTY)) {
      moved.emplace(icalcomponent_get_uid(event), original);
    }
  }

  std::vector<CalendarOccurrence> occurrences;
  for (icalcomponent* event : events) {
    if (icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED) continue;
    if (icaltime_is_null_time(icalcomponent_get_dtstart(event))) continue;
    const bool isMove = icalcomponent_count_properties(event, ICAL_RECURRENCEID_PROPERTY) > 0;
    for (const DateTime start :
         isMove ? std::set{instantOf(icalcomponent_get_dtstart(event))} : startsBefore(event, to)) {
      if (!isMove && moved.contains({icalcomponent_get_uid(event), start})) continue;
      CalendarOccurrence occurrence = occurrenceAt(event, start);
      if (start < to && (occurrence.end > from || start >= from)) occurrences.push_back(std::move(occurrence));
    }
  }
  return occurrences;
}

QStringList timeZoneIdsIn(const QStringList& components) {
  static const QRegularExpression foldedLine(R"(\r?\n[ \t])");
  static const QRegularExpression parameter(R"re(;TZID=(?|"([^"]*)"|([^;:]*)))re");
  QStringList ids;
  for (const auto& match : parameter.globalMatch(components.join('\n').remove(foldedLine)))
    ids.append(match.captured(1));
  ids.removeDuplicates();
  return ids;
}

}  // namespace tavi::platform
