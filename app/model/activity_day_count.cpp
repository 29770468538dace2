#include "app/model/activity_day_count.h"

#include "base/lists.h"
#include "base/text.h"

namespace tavi {

std::optional<Date> parseActivityDayKey(const QString& key) {
  constexpr std::int64_t kLargestField = 9999;
  std::vector<int> fields;
  for (const QString& part : key.split(u'-')) {
    const auto field = parseInt(part);
    if (!field || *field > kLargestField) return std::nullopt;
    fields.push_back(int(*field));
  }
  if (fields.size() != 3) return std::nullopt;
  return Date(fields[0], fields[1], fields[2]);
}

std::vector<ActivityDayCount> readActivityDayCounts(const Json& stored) {
  std::vector<ActivityDayCount> counts;
  for (const auto& [key, value] : stored.members()) {
    const auto date = parseActivityDayKey(key);
    const auto switches = value.get<int>("switches");
    const auto interruptions = value.get<int>("interruptions");
    if (date && switches && interruptions) counts.push_back({*date, *switches, *interruptions});
  }
  sortBy(counts, &ActivityDayCount::date);
  return counts;
}

}  // namespace tavi
