#pragma once

#include <map>
#include <vector>

#include "app/import/projects/git_runner.h"
#include "app/metrics/dayfacts/day_facts.h"

namespace tavi {

struct RepositoryCommits {
  std::vector<DayFactsCommit> commits;  // In git's order.
  bool complete = true;                 // False when git could not tell everything; nothing is then called pushed.
};

// Reads the commits that the user authored, who is known by each repository's `user.email`. It must outlive its calls.
class CommitReader {
 public:
  Task<RepositoryCommits> commitsForRepository(QString label, QString directory, Date day);

 private:
  Task<std::optional<QString>> userEmailFor(QString directory);

  GitRunner git_;
  std::map<QString, std::optional<QString>> emails_;  // By directory.
};

}  // namespace tavi
