#pragma once

#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "app/model/demand_reading.h"

// What the hours that paired tools reported live say about projects. Hours rebuilt from history do not count.
namespace tavi {

using ProjectLabels = std::map<QString, QString>;  // Display names by project key.

enum class ProjectAvailability { one, several, notCollected };

struct LiveProjectRef {
  QString key;
  std::optional<QString> label;

  bool operator==(const LiveProjectRef&) const = default;
};

// Whether the live work of some days went to one project or was spread over several.
struct LiveWorkView {
  ProjectAvailability spread = ProjectAvailability::notCollected;
  std::optional<LiveProjectRef> top;  // Only for `one`: the project with more than half of the events.
  int projectCount = 0;
  double topShare = 0;
  std::vector<TelemetryProvenance> otherProvenances;

  // Both days are included.
  static LiveWorkView build(std::span<const HourlyProjectBucket> buckets, Date from, const ProjectLabels& labels,
                            Date to);
};

struct RecurringLiveProject {
  LiveProjectRef project;
  int days = 0;
  std::optional<int> longestBlockMinutes;

  bool operator==(const RecurringLiveProject&) const = default;
};

// The projects of the last 28 days, those that came back on the most days first.
std::vector<RecurringLiveProject> recurringLiveProjects(std::span<const HourlyProjectBucket> buckets,
                                                        const ProjectLabels& labels, DateTime now);

// The project keys of each hour of the day that had live work.
std::map<DateTime, std::set<QString>> liveHoursOf(std::span<const HourlyProjectBucket> buckets, Date day);

// Nothing for a day without live work.
std::optional<int> liveProjectSwitches(std::span<const HourlyProjectBucket> buckets, Date day);

}  // namespace tavi
