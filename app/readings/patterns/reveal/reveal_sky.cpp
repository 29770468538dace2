#include "app/readings/patterns/reveal/reveal_sky.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace tavi {
namespace {

constexpr Duration kLinkGap = 36h;
constexpr double kLinkSpread = 0.05;
constexpr double kLinkHours = 3.0;
constexpr double kSmallestRadius = 1.1;
constexpr double kRadiusRange = 2.6;

double localHour(DateTime at) {
  const DateTime local = at.toLocal();
  return std::clamp(local.hour() + local.minute() / 60.0, kSkyFirstHour, kSkyLastHour);
}

}  // namespace

std::span<const ProjectStar> skyProjects(const ProjectConstellation& projects) {
  return std::span(projects.stars).first(std::min<std::size_t>(projects.stars.size(), kSkyProjectLimit));
}

QString skyLabel(const QString& name, int limit) {
  int count = 0;
  qsizetype cut = -1;
  for (qsizetype i = 0; i < name.size(); ++i) {
    if (name[i].isLowSurrogate() && i > 0 && name[i - 1].isHighSurrogate()) continue;
    if (count == limit - 2) cut = i;
    ++count;
  }
  return count > limit ? name.left(cut) + QChar(0x2026) : name;
}

SkyLayout layoutConstellations(std::span<const HistoricalSession> sessions, const ProjectConstellation& projects,
                               std::span<const Date> editDays, std::optional<DateTime> from,
                               std::optional<DateTime> to) {
  SkyLayout sky;
  if (sessions.empty()) return sky;
  DateTime start = from.value_or(sessions.front().at), end = to.value_or(sessions.back().at);
  start = std::min(start, sessions.front().at);
  end = std::max(end, sessions.back().at);
  const double span = double(std::max<std::int64_t>(1, (end - start).count()));
  const auto positionOf = [&](DateTime at) { return double((at - start).count()) / span; };

  sky.stars.reserve(sessions.size());
  std::set<Date> sessionDays;
  for (const HistoricalSession& session : sessions) {
    std::optional<QString> key;
    if (session.hasProject()) {
      const auto found = projects.keyByLabel.find(*session.projectLabel);
      if (found != projects.keyByLabel.end()) key = found->second;
    }
    sky.stars.push_back(
        {.x = positionOf(session.at),
         .hour = localHour(session.at),
         .radius = kSmallestRadius + std::min(kRadiusRange, std::sqrt(session.promptCount.value_or(0)) / 6),
         .late = session.reachedEvening(),
         .projectKey = std::move(key)});
    sessionDays.insert(session.at.localDate());
  }

  const std::span<const ProjectStar> drawn = skyProjects(projects);
  for (std::size_t j = 0; j < drawn.size(); ++j)
    sky.projectDepth[drawn[j].key] = drawn.size() == 1 ? 0.0 : -1 + 2.0 * double(j) / double(drawn.size() - 1);

  std::map<QString, std::vector<int>> membersByKey;
  for (const ProjectStar& project : drawn) membersByKey[project.key];
  for (int i = 0; i < int(sky.stars.size()); ++i) {
    if (!sky.stars[i].projectKey) continue;
    const auto found = membersByKey.find(*sky.stars[i].projectKey);
    if (found != membersByKey.end()) found->second.push_back(i);
  }
  for (const ProjectStar& project : drawn) {
    std::vector<int>& members = membersByKey[project.key];
    if (members.empty()) continue;
    double sumX = 0, sumHour = 0;
    for (std::size_t m = 0; m < members.size(); ++m) {
      const SkyStar& star = sky.stars[members[m]];
      sumX += star.x;
      sumHour += star.hour;
      if (m == 0) continue;
      const int a = members[m - 1], b = members[m];
      const SkyStar& previous = sky.stars[a];
      if (sessions[b].at - sessions[a].at <= kLinkGap && std::abs(star.x - previous.x) <= kLinkSpread &&
          std::abs(star.hour - previous.hour) <= kLinkHours)
        sky.edges.push_back({a, b});
    }
    const double n = double(members.size());
    sky.constellations.push_back({.label = project.name ? skyLabel(*project.name) : QStringLiteral("UNNAMED"),
                                  .x = sumX / n,
                                  .hour = sumHour / n,
                                  .projectKey = project.key,
                                  .unnamed = !project.name,
                                  .members = std::move(members)});
  }

  std::set<Date> ticked;
  for (const Date day : editDays) {
    if (sessionDays.contains(day) || !ticked.insert(day).second) continue;
    sky.editDays.push_back(std::clamp(positionOf(day.midnight()), 0.0, 1.0));
  }
  return sky;
}

}  // namespace tavi
