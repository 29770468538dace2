#include "app/model/declared_push.h"

#include <algorithm>

#include "base/text.h"

namespace tavi {

std::optional<DeclaredPush> DeclaredPush::declare(const QString& what, Date due, DateTime now) {
  if (isBlank(what) || !withinNinetyDays(due, now.localDate())) return std::nullopt;
  return DeclaredPush{.what = trim(what), .expectedEnd = due, .declaredAt = now};
}

int DeclaredPush::daysOverdue(Date today) const { return isOpen() ? std::max(today - expectedEnd, 0) : 0; }
int DeclaredPush::daysLeft(Date today) const { return isOpen() ? std::max(expectedEnd - today, 0) : 0; }

Json DeclaredPush::toJson() const {
  return JsonObject{{"what", what},
                    {"expectedEnd", expectedEnd.midnight()},
                    {"declaredAt", declaredAt},
                    {"closedAt", omitIfNull(closedAt)}};
}

std::optional<DeclaredPush> DeclaredPush::fromJson(const Json& json) {
  const auto what = nonBlank(json.get<QString>("what"));
  const auto expectedEnd = json.get<DateTime>("expectedEnd");
  const auto declaredAt = json.get<DateTime>("declaredAt");
  if (!what || !expectedEnd || !declaredAt) return std::nullopt;
  return DeclaredPush{*what, expectedEnd->localDate(), *declaredAt, json.get<DateTime>("closedAt")};
}

}  // namespace tavi
