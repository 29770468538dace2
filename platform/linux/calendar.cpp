#include "platform/calendar.h"

#include <QDBusArgument>
#include <QDBusObjectPath>

#include "base/text.h"
#include "platform/linux/bus.h"
#include "platform/linux/icalendar.h"
#include "platform/linux/key_file.h"

namespace tavi::platform {
namespace {

using ManagedObjects = QMap<QDBusObjectPath, QMap<QString, QVariantMap>>;

QString queryTime(DateTime at) { return at.toUtc().toIso().first(19).remove('-').remove(':') + 'Z'; }

bool isShownCalendar(const QString& source) {
  return keyFileValue(source, "Calendar", "BackendName") && keyFileValue(source, "Calendar", "Selected") != "false" &&
         keyFileValue(source, "Data Source", "Enabled") != "false";
}

// Evolution Data Server, which holds the calendars of GNOME's online accounts and of Evolution.
class EvolutionCalendar final : public Calendar {
 public:
  Task<bool> isAvailable() override { co_return (co_await calendarIds()).ok(); }

  Task<std::vector<CalendarOccurrence>> eventsBetween(DateTime from, DateTime to) override {
    std::vector<CalendarOccurrence> occurrences;
    const QStringList ids = (co_await calendarIds()).valueOr({});
    for (const QString& id : ids) {
      const QStringList components = co_await readComponents(id, from, to);
      std::ranges::move(expandOccurrences(components, from, to), std::back_inserter(occurrences));
    }
    co_return occurrences;
  }

 private:
  static Task<Result<QStringList>> calendarIds() {
    const BusObject sources{QDBusConnection::sessionBus(), "org.gnome.evolution.dataserver.Sources5",
                            "/org/gnome/evolution/dataserver/SourceManager", "org.freedesktop.DBus.ObjectManager"};
    const auto reply = co_await sources.call("GetManagedObjects");
    if (!reply) co_return reply.error();
    QStringList ids;
    for (const auto& interfaces : qdbus_cast<ManagedObjects>(reply->value(0))) {
      const QVariantMap source = interfaces.value("org.gnome.evolution.dataserver.Source");
      if (isShownCalendar(source.value("Data").toString())) ids.append(source.value("UID").toString());
    }
    co_return ids;
  }

  static Task<QStringList> readComponents(QString id, DateTime from, DateTime to) {
    const BusObject factory{QDBusConnection::sessionBus(), "org.gnome.evolution.dataserver.Calendar8",
                            "/org/gnome/evolution/dataserver/CalendarFactory",
                            "org.gnome.evolution.dataserver.CalendarFactory"};
    const auto opened = co_await factory.call("OpenCalendar", {id});
    if (!opened) co_return {};
    const BusObject calendar{factory.bus, opened->value(1).toString(), opened->value(0).toString(),
                             "org.gnome.evolution.dataserver.Calendar"};
    const Subscription closing([calendar] { calendar.bus.send(calendar.message("Close")); });
    if (!co_await calendar.call("Open")) co_return {};

    // A day wider, since the server reads times without a zone as UTC.
    const QString query =
        fmt(R"((occur-in-time-range? (make-time "{}") (make-time "{}")))", queryTime(from - 24h), queryTime(to + 24h));
    const QStringList events = (co_await calendar.call("GetObjectList", {query})).valueOr({}).value(0).toStringList();
    QStringList components;
    for (const QString& zoneId : timeZoneIdsIn(events)) {
      if (const auto zone = co_await calendar.call("GetTimezone", {zoneId})) components << zone->value(0).toString();
    }
    co_return components + events;
  }
};

}  // namespace

std::unique_ptr<Calendar> systemCalendar() { return std::make_unique<EvolutionCalendar>(); }

}  // namespace tavi::platform
