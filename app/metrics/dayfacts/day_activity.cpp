#include "app/metrics/dayfacts/day_activity.h"

#include "app/import/active_time.h"
#include "app/metrics/dayfacts/day_narrative.h"
#include "base/lists.h"
#include "base/ordered_map.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

QString repositoryText(const DayFacts& facts, const QString& repository, const std::vector<DayFactsSession>& sessions) {
  const DayFactsSession* onBranch = firstWhere(sessions, &DayFactsSession::branch);
  const QString place = onBranch ? fmt("{}, {}", repository, *onBranch->branch) : repository;
  const QString sessionCount = formatCount(std::ssize(sessions), "session");
  const auto commits = filtered(facts.commits, [&](const auto& commit) { return commit.repository == repository; });
  if (commits.empty()) return fmt("{}. {}.", place, sessionCount);
  return fmt("{}. {} over {}, {}.", place, formatCount(std::ssize(commits), "commit"), sessionCount,
             pushedPhrase(countWhere(commits, &DayFactsCommit::pushed)));
}

QString runText(const DayFactsRun& run) {
  return fmt("Verification run{}, {}.", run.repository ? " in " + *run.repository : "", run.ok ? "green" : "failed");
}

}  // namespace

std::vector<DayActivityLine> dayActivityLines(const DayFacts& facts) {
  OrderedMap<std::optional<QString>, std::vector<DayFactsSession>> byRepository;
  for (const DayFactsSession& session : facts.sessions) byRepository[session.repository].push_back(session);

  std::vector<DayActivityLine> lines;
  for (auto& [repository, sessions] : byRepository) {
    sortBy(sessions, &DayFactsSession::start);
    lines.push_back(
        {sessions.front().start, repository ? repositoryText(facts, *repository, sessions)
                                            : formatCount(std::ssize(sessions), "session") + " outside a repository."});
  }
  for (const DayFactsRun& run : facts.runs) lines.push_back({run.at, runText(run)});
  sortBy(lines, &DayActivityLine::at);
  return lines;
}

std::optional<QString> sinceLine(const DayFacts& facts, const std::optional<DayAssociation>& focus, DateTime now,
                                 DateTime since) {
  const auto isInFocus = [&](const auto& entry) { return !focus || entry.repository == focus->repository; };
  const auto sessions =
      filtered(facts.sessions, [&](const auto& session) { return session.end > since && isInFocus(session); });
  const auto commits = filtered(facts.commits, isInFocus);

  QStringList parts;
  if (focus) parts << focus->repository;
  if (focus && !sessions.empty()) {
    parts << fmt("{} since {}", formatMinutes(unionTimeWithin(sessions, since, now), MinutesStyle::elapsed),
                 formatHourMinute(since));
  }
  if (!sessions.empty()) parts << formatCount(std::ssize(sessions), "session");
  if (const auto* last = maxBy(commits, &DayFactsCommit::at)) parts << "last commit " + formatHourMinute(last->at);
  return parts.isEmpty() ? std::nullopt : std::optional(parts.join(" · "));
}

Duration unionTimeWithin(std::span<const DayFactsSession> sessions, DateTime from, DateTime to) {
  return totalDuration(mergeIntervals(mapped(sessions, [&](const DayFactsSession& session) {
    return TimeInterval{std::max(session.start, from), std::min(session.end, to)};
  })));
}

Duration unionDuration(std::span<const DayFactsSession> sessions) {
  return totalDuration(
      mergeIntervals(mapped(sessions, [](const auto& session) { return TimeInterval{session.start, session.end}; })));
}

}  // namespace tavi
