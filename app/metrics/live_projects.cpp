#include "app/metrics/live_projects.h"

#include "base/lists.h"
#include "base/ordered_map.h"

namespace tavi {
namespace {

constexpr int kRecurringDays = 28;

LiveProjectRef projectRef(const QString& key, const ProjectLabels& labels) {
  const auto label = labels.find(key);
  return {key, label == labels.end() ? std::nullopt : std::optional(label->second)};
}

}  // namespace

LiveWorkView LiveWorkView::build(std::span<const HourlyProjectBucket> buckets, Date from, const ProjectLabels& labels,
                                 Date to) {
  LiveWorkView view;
  OrderedMap<QString, std::int64_t> events;
  for (const HourlyProjectBucket& bucket : buckets) {
    if (const Date day = bucket.start.localDate(); day < from || day > to) continue;
    if (bucket.provenance.isLive())
      events[bucket.projectHash] += bucket.events;
    else if (!containsValue(view.otherProvenances, bucket.provenance))
      view.otherProvenances.push_back(bucket.provenance);
  }

  const auto count = [](const auto& entry) { return entry.second; };
  const std::int64_t total = sumOf(events, count);
  if (total <= 0) return view;
  const auto& [leader, leaderEvents] = *maxBy(events, count);
  view.projectCount = int(events.size());
  view.topShare = double(leaderEvents) / double(total);
  view.spread = view.topShare > 0.5 ? ProjectAvailability::one : ProjectAvailability::several;
  if (view.spread == ProjectAvailability::one) view.top = projectRef(leader, labels);
  return view;
}

std::vector<RecurringLiveProject> recurringLiveProjects(std::span<const HourlyProjectBucket> buckets,
                                                        const ProjectLabels& labels, DateTime now) {
  struct Sightings {
    std::set<Date> days;
    std::optional<int> longestBlock;
  };
  const Date since = now.localDate().plusDays(-kRecurringDays);
  std::map<QString, Sightings> byProject;
  for (const HourlyProjectBucket& bucket : buckets) {
    if (!bucket.provenance.isLive() || bucket.start.localDate() < since) continue;
    Sightings& sightings = byProject[bucket.projectHash];
    sightings.days.insert(bucket.start.localDate());
    if (bucket.longestUnbrokenBlockMinutes > sightings.longestBlock.value_or(-1))
      sightings.longestBlock = bucket.longestUnbrokenBlockMinutes;
  }

  std::vector<RecurringLiveProject> projects;
  for (const auto& [key, sightings] : byProject)
    projects.push_back({projectRef(key, labels), int(sightings.days.size()), sightings.longestBlock});
  sortByDescending(projects, &RecurringLiveProject::days);
  return projects;
}

std::map<DateTime, std::set<QString>> liveHoursOf(std::span<const HourlyProjectBucket> buckets, Date day) {
  std::map<DateTime, std::set<QString>> hours;
  for (const HourlyProjectBucket& bucket : buckets)
    if (bucket.provenance.isLive() && bucket.start.localDate() == day) hours[bucket.start].insert(bucket.projectHash);
  return hours;
}

std::optional<int> liveProjectSwitches(std::span<const HourlyProjectBucket> buckets, Date day) {
  const auto hours = liveHoursOf(buckets, day);
  if (hours.empty()) return std::nullopt;
  int switches = 0;
  const std::set<QString>* previous = nullptr;
  for (const auto& [start, projects] : hours) {
    switches += int(projects.size()) - 1;
    if (previous && std::ranges::find_first_of(projects, *previous) == projects.end()) ++switches;
    previous = &projects;
  }
  return switches;
}

}  // namespace tavi
