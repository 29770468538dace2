#include "app/metrics/dayfacts/line_association.h"

#include <map>

#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

// A repository, known by its own name or by that of a branch.
struct Candidate {
  QString repository;
  std::optional<QString> branch;

  QString name() const { return branch.value_or(repository); }
};

std::vector<Candidate> candidatesOf(const DayFacts& facts) {
  std::vector<Candidate> candidates;
  for (const DayFactsSession& session : facts.sessions) {
    if (session.repository) candidates.push_back({*session.repository});
  }
  for (const DayFactsSession& session : facts.sessions) {
    if (session.repository && session.branch) candidates.push_back({*session.repository, session.branch});
  }
  for (const DayFactsCommit& commit : facts.commits) {
    if (commit.branch) candidates.push_back({commit.repository, commit.branch});
  }
  sortByDescending(candidates, [](const Candidate& candidate) { return candidate.name().size(); });
  return candidates;
}

// A full stop may follow the name, as at the end of a sentence, but not precede it.
bool mentions(const QString& line, const QString& name) {
  if (name.isEmpty() || !line.contains(name, Qt::CaseInsensitive)) return false;
  const QString word = fmt("(?<![A-Za-z0-9_./-]){}(?![A-Za-z0-9_/-])", QRegularExpression::escape(name));
  return line.contains(QRegularExpression(word, QRegularExpression::CaseInsensitiveOption));
}

std::optional<QString> busiestRepository(const DayFacts& facts, DateTime since) {
  std::map<QString, std::pair<int, int>> sessionsAndCommits;
  for (const DayFactsSession& session : facts.sessions) {
    if (session.repository && session.end >= since) ++sessionsAndCommits[*session.repository].first;
  }
  for (const DayFactsCommit& commit : facts.commits) {
    if (sessionsAndCommits.contains(commit.repository)) ++sessionsAndCommits[commit.repository].second;
  }
  const auto* busiest = maxBy(sessionsAndCommits, [](const auto& entry) { return entry.second; });
  return busiest ? std::optional(busiest->first) : std::nullopt;
}

}  // namespace

std::optional<DayAssociation> inferLineAssociation(const DayFacts& facts, const QString& line, DateTime since) {
  for (const Candidate& candidate : candidatesOf(facts)) {
    if (!mentions(line, candidate.name())) continue;
    const auto branch = candidate.branch ? candidate.branch : facts.dominantBranch(candidate.repository);
    return DayAssociation{candidate.repository, branch, LineAssociationSource::named};
  }
  const auto busiest = busiestRepository(facts, since);
  if (!busiest) return std::nullopt;
  return DayAssociation{*busiest, facts.dominantBranch(*busiest), LineAssociationSource::mostSessions};
}

}  // namespace tavi
