#include "app/model/activity_event.h"

#include "base/enum_table.h"

namespace tavi {
namespace {

constexpr auto kKinds = enumTable<ActivityEventKind>({
    {ActivityEventKind::activation, "activation"},
    {ActivityEventKind::willSleep, "willSleep"},
    {ActivityEventKind::didWake, "didWake"},
    {ActivityEventKind::heartbeat, "heartbeat"},
    {ActivityEventKind::started, "started"},
});

}  // namespace

Json ActivityEvent::toJson() const {
  return JsonObject{{"kind", kKinds.id(kind)},
                    {"at", at.millisecondsSinceEpoch()},
                    {"bundleId", omitIfNull(bundleId)},
                    {"appName", omitIfNull(appName)}};
}

std::optional<ActivityEvent> ActivityEvent::fromJson(const Json& json) {
  const std::optional<DateTime> at = timeIn(json);
  if (!at) return std::nullopt;
  return ActivityEvent{.kind = kindIn(json),
                       .at = *at,
                       .bundleId = json.get<QString>("bundleId"),
                       .appName = json.get<QString>("appName")};
}

std::optional<DateTime> ActivityEvent::timeIn(const Json& json) {
  const auto sinceEpoch = json.get<std::int64_t>(u"at");
  return sinceEpoch ? DateTime::tryFromMilliseconds(*sinceEpoch) : std::nullopt;
}

ActivityEventKind ActivityEvent::kindIn(const Json& json) {
  return kKinds.fromId(json.get<QString>(u"kind")).value_or(ActivityEventKind::heartbeat);
}

}  // namespace tavi
