#include "platform/linux/icalendar.h"

#include <libical/ical.h>

#include <QRegularExpression>

#include <set>

#include "base/lazy_library.h"

namespace tavi::platform {
namespace {

// Bounds the work that a rule such as "every second since 1970" can cause.
constexpr int kMaxRecurrences = 200'000;

// libical is opened at the calendar's first reading rather than with the program.
LazyLibrary icalLibrary("libical.so.3");

struct Ical {
  TAVI_LAZY_MEMBER(icalLibrary, ical, component_add_component);
  TAVI_LAZY_MEMBER(icalLibrary, ical, component_count_properties);
  TAVI_LAZY_MEMBER(icalLibrary, ical, component_free);
  TAVI_LAZY_MEMBER(icalLibrary, ical, component_get_dtend);
  TAVI_LAZY_MEMBER(icalLibrary, ical, component_get_dtstart);
  TAVI_LAZY_MEMBER(icalLibrary, ical, component_get_first_property);
  TAVI_LAZY_MEMBER(icalLibrary, ical, component_get_next_property);
  TAVI_LAZY_MEMBER(icalLibrary, ical, component_get_status);
  TAVI_LAZY_MEMBER(icalLibrary, ical, component_get_summary);
  TAVI_LAZY_MEMBER(icalLibrary, ical, component_get_uid);
  TAVI_LAZY_MEMBER(icalLibrary, ical, component_isa);
  TAVI_LAZY_MEMBER(icalLibrary, ical, component_new_from_string);
  TAVI_LAZY_MEMBER(icalLibrary, ical, component_new_vcalendar);
  TAVI_LAZY_MEMBER(icalLibrary, ical, property_get_datetime_with_component);
  TAVI_LAZY_MEMBER(icalLibrary, ical, property_get_rrule);
  TAVI_LAZY_MEMBER(icalLibrary, ical, property_get_transp);
  TAVI_LAZY_MEMBER(icalLibrary, ical, property_get_x);
  TAVI_LAZY_MEMBER(icalLibrary, ical, property_get_x_name);
  TAVI_LAZY_MEMBER(icalLibrary, ical, recur_iterator_free);
  TAVI_LAZY_MEMBER(icalLibrary, ical, recur_iterator_new);
  TAVI_LAZY_MEMBER(icalLibrary, ical, recur_iterator_next);
  TAVI_LAZY_MEMBER(icalLibrary, ical, time_as_timet_with_zone);
  TAVI_LAZY_MEMBER(icalLibrary, ical, time_is_null_time);
};

const Ical& ical() { return lazyTable<Ical>(); }

template <class T>
auto ownedBy(T* pointer, void (*free)(T*)) {
  return std::unique_ptr<T, void (*)(T*)>(pointer, free);
}

// Dates and times without a zone are local.
DateTime instantOf(icaltimetype time) {
  if (time.is_date || !time.zone) {
    return DateTime::local(time.year, time.month, time.day, time.hour, time.minute, time.second);
  }
  return DateTime::fromMilliseconds(ical().time_as_timet_with_zone(time, time.zone) * std::int64_t{1000});
}

std::vector<icalproperty*> propertiesOf(icalcomponent* event, icalproperty_kind kind) {
  std::vector<icalproperty*> properties;
  for (auto* property = ical().component_get_first_property(event, kind); property;
       property = ical().component_get_next_property(event, kind)) {
    properties.push_back(property);
  }
  return properties;
}

std::vector<DateTime> instantsOf(icalcomponent* event, icalproperty_kind kind) {
  std::vector<DateTime> instants;
  for (icalproperty* property : propertiesOf(event, kind)) {
    const icaltimetype time = ical().property_get_datetime_with_component(property, event);
    if (!ical().time_is_null_time(time)) instants.push_back(instantOf(time));
  }
  return instants;
}

std::set<DateTime> startsBefore(icalcomponent* event, DateTime limit) {
  const icaltimetype first = ical().component_get_dtstart(event);
  std::set<DateTime> starts{instantOf(first)};
  for (const DateTime added : instantsOf(event, ICAL_RDATE_PROPERTY)) starts.insert(added);
  for (icalproperty* rule : propertiesOf(event, ICAL_RRULE_PROPERTY)) {
    const auto series =
        ownedBy(ical().recur_iterator_new(ical().property_get_rrule(rule), first), ical().recur_iterator_free);
    for (int count = 0; series && count < kMaxRecurrences; ++count) {
      icaltimetype next = ical().recur_iterator_next(series.get());
      if (ical().time_is_null_time(next)) break;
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
    if (ical().property_get_transp(property) == ICAL_TRANSP_TRANSPARENT) return Availability::free;
  }
  for (icalproperty* property : propertiesOf(event, ICAL_X_PROPERTY)) {
    if (qstrcmp(ical().property_get_x_name(property), "X-MICROSOFT-CDO-BUSYSTATUS") == 0 &&
        qstrcmp(ical().property_get_x(property), "OOF") == 0) {
      return Availability::unavailable;
    }
  }
  return ical().component_get_status(event) == ICAL_STATUS_TENTATIVE ? Availability::tentative : Availability::busy;
}

CalendarOccurrence occurrenceAt(icalcomponent* event, DateTime start) {
  const icaltimetype first = ical().component_get_dtstart(event);
  const icaltimetype last = ical().component_get_dtend(event);
  const DateTime firstEnd = instantOf(ical().time_is_null_time(last) ? first : last);
  return {
      .title = QString::fromUtf8(ical().component_get_summary(event)),
      .start = start,
      .end = first.is_date ? start.plusDays(std::max(1, calendarDaysBetween(instantOf(first), firstEnd)))
                           : start + (firstEnd - instantOf(first)),
      .isAllDay = first.is_date != 0,
      .availability = availabilityOf(event),
      .attendeeCount = ical().component_count_properties(event, ICAL_ATTENDEE_PROPERTY),
  };
}

}  // namespace

std::vector<CalendarOccurrence> expandOccurrences(const QStringList& components, DateTime from, DateTime to) {
  const auto calendar = ownedBy(ical().component_new_vcalendar(), ical().component_free);
  std::vector<icalcomponent*> events;
  for (const QString& text : components) {
    icalcomponent* const component = ical().component_new_from_string(qUtf8Printable(text));
    if (!component) continue;
    ical().component_add_component(calendar.get(), component);
    if (ical().component_isa(component) == ICAL_VEVENT_COMPONENT) events.push_back(component);
  }

  std::set<std::pair<QByteArray, DateTime>> moved;
  for (icalcomponent* event : events) {
    for (const DateTime original : instantsOf(event, ICAL_RECURRENCEID_PROPERTY)) {
      moved.emplace(ical().component_get_uid(event), original);
    }
  }

  std::vector<CalendarOccurrence> occurrences;
  for (icalcomponent* event : events) {
    if (ical().component_get_status(event) == ICAL_STATUS_CANCELLED) continue;
    if (ical().time_is_null_time(ical().component_get_dtstart(event))) continue;
    const bool isMove = ical().component_count_properties(event, ICAL_RECURRENCEID_PROPERTY) > 0;
    for (const DateTime start :
         isMove ? std::set{instantOf(ical().component_get_dtstart(event))} : startsBefore(event, to)) {
      if (!isMove && moved.contains({ical().component_get_uid(event), start})) continue;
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
