#include "app/model/recorded_project_day.h"

#include <map>

#include "base/lists.h"

namespace tavi {
namespace {

constexpr std::size_t kKeptDays = 182;

}  // namespace

Json RecordedProjectDay::toJson() const {
  return JsonObject{{"day", day.midnight()}, {"projectCount", projectCount}, {"seenAt", seenAt}};
}

std::optional<RecordedProjectDay> RecordedProjectDay::fromJson(const Json& json) {
  const auto day = json.get<DateTime>("day");
  const auto seenAt = json.get<DateTime>("seenAt");
  const int count = json["projectCount"].isInt() ? json.get("projectCount", 0) : 0;
  if (!day || !seenAt || count < 1) return std::nullopt;
  return RecordedProjectDay{day->localDate(), count, *seenAt};
}

std::vector<RecordedProjectDay> recordProjectDays(std::span<const RecordedProjectDay> existing,
                                                  std::span<const ProjectDayFigure> figures, DateTime now) {
  std::map<Date, RecordedProjectDay> byDay;
  for (const RecordedProjectDay& record : existing) byDay[record.day] = record;
  for (const auto& [day, count] : figures) {
    const auto stored = byDay.find(day);
    if (count > (stored == byDay.end() ? 0 : stored->second.projectCount)) byDay[day] = {day, *count, now};
  }
  while (byDay.size() > kKeptDays) byDay.erase(byDay.begin());
  return mapped(byDay, [](const auto& entry) { return entry.second; });
}

}  // namespace tavi
