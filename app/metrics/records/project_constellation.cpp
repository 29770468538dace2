#include "app/metrics/records/project_constellation.h"

#include "app/import/projects/work_contexts.h"
#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr int kFewestStandoutSessions = 8;

using Stars = std::vector<ProjectStar>;
using MonthCounts = std::map<Date, int>;

int countIn(const MonthCounts& counts, Date month) {
  const auto count = counts.find(month);
  return count == counts.end() ? 0 : count->second;
}

MonthCounts addedUp(const Stars& stars, MonthCounts ProjectStar::* counts) {
  MonthCounts totals;
  for (const ProjectStar& star : stars) {
    for (const auto& [month, count] : star.*counts) totals[month] += count;
  }
  return totals;
}

void addSession(ProjectStar& star, const HistoricalSession& session) {
  const Date day = session.at.localDate();
  star.firstDay = star.sessions == 0 ? day : std::min(star.firstDay, day);
  star.lastDay = star.sessions == 0 ? day : std::max(star.lastDay, day);
  ++star.sessions;
  ++star.monthCounts[day.monthStart()];
  if (session.reachedEvening()) {
    ++star.eveningSessions;
    ++star.eveningMonthCounts[day.monthStart()];
  }
  star.activeMinutes += session.activeMinutes.value_or(0);
  star.measuredSessions += session.activeMinutes.has_value();
}

// A project leads a month with the most sessions and a third of them all. A month without any does not end an era.
std::vector<ProjectEra> erasOf(const Stars& stars) {
  std::vector<ProjectEra> eras;
  const ProjectStar* previousLeader = nullptr;
  for (const auto& [month, total] : addedUp(stars, &ProjectStar::monthCounts)) {
    const auto sessionsOf = [&](const ProjectStar& star) { return countIn(star.monthCounts, month); };
    const ProjectStar* leader = maxBy(stars, sessionsOf);
    if (3 * sessionsOf(*leader) < total) leader = nullptr;
    if (leader) {
      if (leader != previousLeader) eras.push_back({.name = leader->name, .firstMonth = month});
      eras.back().lastMonth = month;
      eras.back().leaderSessions += sessionsOf(*leader);
      eras.back().totalSessions += total;
    }
    previousLeader = leader;
  }
  std::erase_if(eras, [](const ProjectEra& era) { return era.firstMonth == era.lastMonth; });
  return eras;
}

// Half of its sessions ran late, and that is a fifth more than the others' share. In whole numbers, to hold at the
// edge.
bool standsOut(const EveningStandout& month) {
  const std::int64_t own = month.sessions;
  const std::int64_t others = month.othersSessions;
  return own >= kFewestStandoutSessions && others > 0 && 2 * month.eveningSessions >= own &&
         5 * (month.eveningSessions * others - month.othersEveningSessions * own) >= own * others;
}

std::optional<EveningStandout> standoutOf(const Stars& stars) {
  const MonthCounts all = addedUp(stars, &ProjectStar::monthCounts);
  const MonthCounts allLate = addedUp(stars, &ProjectStar::eveningMonthCounts);
  std::vector<EveningStandout> candidates;
  for (const ProjectStar& star : stars) {
    for (const auto& [month, late] : star.eveningMonthCounts) {
      const int sessions = star.monthCounts.at(month);
      const EveningStandout candidate{
          star.name, month, late, sessions, allLate.at(month) - late, all.at(month) - sessions};
      if (standsOut(candidate)) candidates.push_back(candidate);
    }
  }
  const auto* best =
      maxBy(candidates, [](const auto& month) { return double(month.eveningSessions) / month.sessions; });
  return best ? std::optional(*best) : std::nullopt;
}

// Asks the directory only for a label that `known` does not hold yet.
std::optional<QString> keyOf(const QString& label, const ProjectDirectory& directory,
                             std::map<QString, QString>& known) {
  if (label.isEmpty()) return std::nullopt;
  if (const auto entry = known.find(label); entry != known.end()) return entry->second;
  const auto key = directory.digestFor(label);
  if (key) known[label] = *key;
  return key;
}

}  // namespace

ProjectDirectory ProjectDirectory::of(const WorkContextDirectory& contexts) {
  return {.digestFor = [&contexts](const QString& label) { return contexts.digestFor(label); },
          .nameFor = [&contexts](const QString& digest) { return contexts.nameFor(digest); }};
}

ProjectDirectory ProjectDirectory::labelKeyed() {
  return {.digestFor = [](const QString& label) { return isBlank(label) ? std::nullopt : std::optional("d:" + label); },
          .nameFor = [](const QString&) { return std::optional<QString>(); }};
}

int ProjectConstellation::namedStarCount() const { return countWhere(stars, &ProjectStar::name); }

ProjectConstellation buildProjectConstellation(std::span<const HistoricalSession> sessions,
                                               const ProjectDirectory& directory) {
  ProjectConstellation constellation;
  // Keys are salted digests: projects with as many sessions keep the order of their first session, so that neither
  // names nor the salt move them.
  std::map<QString, std::size_t> indexByKey;
  for (const HistoricalSession& session : sessions) {
    const QString label = session.projectLabel.value_or(QString());
    const auto key = keyOf(label, directory, constellation.keyByLabel);
    if (!key) {
      ++constellation.ungroupedSessions;
      continue;
    }
    const auto [entry, isNew] = indexByKey.try_emplace(*key, constellation.stars.size());
    if (isNew) {
      ProjectStar& added = constellation.stars.emplace_back();
      added.key = *key;
      if (const QString name = directory.nameFor(*key).value_or(label); !name.isEmpty()) added.name = name;
    }
    addSession(constellation.stars[entry->second], session);
  }

  sortByDescending(constellation.stars, &ProjectStar::sessions);
  if (constellation.stars.size() >= 2) {
    constellation.eras = erasOf(constellation.stars);
    constellation.eveningStandout = standoutOf(constellation.stars);
  }
  return constellation;
}

}  // namespace tavi
