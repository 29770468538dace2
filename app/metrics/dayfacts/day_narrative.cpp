#include "app/metrics/dayfacts/day_narrative.h"

#include <map>
#include <set>
#include <tuple>

#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

// Whether the first repository holds over half of the time, else of the sessions, else of the commits.
bool firstHoldsMost(const std::vector<RepoDaySummary>& repositories) {
  if (repositories.size() == 1) return true;
  const RepoDaySummary& top = repositories.front();
  if (const Duration time = sumOf(repositories, &RepoDaySummary::time); time > 0s) return 2 * top.time > time;
  if (const auto sessions = sumOf(repositories, &RepoDaySummary::sessions)) return 2 * top.sessions > sessions;
  return 2 * top.commits > sumOf(repositories, &RepoDaySummary::commits);
}

QString placeOf(const DayFacts& facts, const RepoDaySummary& repository) {
  if (repository.name.isEmpty()) return "outside a repository";
  const auto branch = repoBranchOfDay(facts, repository.name);
  return branch ? fmt("in {} on {}", repository.name, *branch) : fmt("in {}", repository.name);
}

QStringList workPhrases(const RepoDaySummary& repository) {
  const QString sessions = formatCount(repository.sessions, "session");
  const QString commits = formatCount(repository.commits, "commit");
  if (repository.commits == 0) return {sessions + ", no commits"};
  return {repository.sessions > 0 ? fmt("{} over {}", commits, sessions) : commits, pushedPhrase(repository.pushed)};
}

QString wherePhrase(const std::vector<RepoDaySummary>& repositories) {
  if (repositories.empty()) return {};
  if (repositories.size() == 1) return " in " + repositories.front().name;
  return fmt(" across {} repositories", repositories.size());
}

}  // namespace

std::vector<RepoDaySummary> repoDaySummaries(const DayFacts& facts) {
  std::map<QString, RepoDaySummary> byName;
  const auto entryFor = [&](const QString& name) -> RepoDaySummary& {
    return byName.try_emplace(name, RepoDaySummary{name}).first->second;
  };
  for (const DayFactsSession& session : facts.sessions) {
    RepoDaySummary& entry = entryFor(session.repository.value_or(QString()));
    ++entry.sessions;
    entry.time += session.activeTime.value_or(session.end - session.start);
  }
  for (const DayFactsCommit& commit : facts.commits) {
    RepoDaySummary& entry = entryFor(commit.repository);
    ++entry.commits;
    entry.pushed += commit.pushed;
  }
  auto summaries = mapped(byName, [](const auto& entry) { return entry.second; });
  sortByDescending(summaries, [](const RepoDaySummary& entry) {
    return std::tuple(!entry.name.isEmpty(), entry.sessions, entry.commits);
  });
  return summaries;
}

std::optional<QString> repoBranchOfDay(const DayFacts& facts, const QString& repository) {
  std::set<QString> branches;
  const auto collect = [&](const auto& entries) {
    for (const auto& entry : entries) {
      if (entry.repository == repository && entry.branch) branches.insert(*entry.branch);
    }
  };
  collect(facts.sessions);
  collect(facts.commits);
  return branches.size() == 1 ? std::optional(*branches.begin()) : std::nullopt;
}

QString pushedPhrase(int pushed) { return pushed > 0 ? fmt("{} pushed", pushed) : "none pushed"; }

std::optional<QString> verificationRunsPhrase(std::vector<DayFactsRun> runs) {
  if (runs.empty()) return std::nullopt;
  sortBy(runs, &DayFactsRun::at);
  const auto green = filtered(runs, &DayFactsRun::ok);
  const auto failed = filtered(runs, std::not_fn(&DayFactsRun::ok));

  QStringList phrases;
  if (green.size() == 1) phrases << "a green verification run at " + formatHourMinute(green.back().at);
  if (green.size() > 1) {
    phrases << fmt("{} green verification runs, the last at {}", green.size(), formatHourMinute(green.back().at));
  }
  if (failed.size() == 1) phrases << "a verification run that failed at " + formatHourMinute(failed.front().at);
  if (failed.size() > 1) phrases << fmt("{} verification runs that failed", failed.size());
  return phrases.join(" and ");
}

QString describeDay(const DayFacts& facts) {
  const auto repositories = repoDaySummaries(facts);
  const auto runs = verificationRunsPhrase(facts.runs);
  if (repositories.empty()) return runs ? capitalizeFirst(*runs) + "." : "Nothing was recorded this day.";

  const QString place = placeOf(facts, repositories.front());
  QStringList parts = workPhrases(repositories.front());
  if (runs) parts << *runs;
  if (!firstHoldsMost(repositories)) {
    return fmt("The day was spread over {} repositories, most {}: {}.", repositories.size(), place, listWithAnd(parts));
  }
  QString narrative = fmt("Most of the day was {}: {}.", place, listWithAnd(parts));
  if (const auto others = std::ssize(repositories) - 1) {
    narrative += fmt(" The rest was in {}.", formatCount(others, "other repository", "other repositories"));
  }
  return narrative;
}

std::optional<QString> shortDaySummary(const DayFacts& facts) {
  const auto work = facts.sessions.size() + facts.commits.size();
  if (work == 0 || work + facts.runs.size() < 2) return std::nullopt;

  auto repositories = repoDaySummaries(facts);
  QString summary;
  if (facts.commits.empty()) {
    std::erase_if(repositories, [](const RepoDaySummary& entry) { return entry.name.isEmpty(); });
    summary = fmt("{}{}.", formatCount(std::ssize(facts.sessions), "session"), wherePhrase(repositories));
  } else {
    summary = fmt("{}{}, {}.", formatCount(std::ssize(facts.commits), "commit"), wherePhrase(repositories),
                  pushedPhrase(countWhere(facts.commits, &DayFactsCommit::pushed)));
  }
  if (const auto runs = verificationRunsPhrase(facts.runs)) summary += fmt(" {}.", capitalizeFirst(*runs));
  return summary;
}

}  // namespace tavi
