#pragma once

#include <QStringList>

#include <optional>
#include <vector>

#include "base/task.h"

namespace tavi {

// Runs git without a pager or optional locks: three at most at a time, each for ten seconds at most. Of the callers
// that wait, the newest goes first. Main thread only; it must outlive its calls.
class GitRunner {
 public:
  // Git's standard output. Nothing when the folder or git is missing, or git fails or runs out of time.
  Task<std::optional<QString>> call(QString workingDirectory, QStringList arguments);

 private:
  class Turn;

  int running_ = 0;
  std::vector<Turn*> waiting_;
};

// The branch of "refs/heads/main" or "main". Nothing for "HEAD" or no name.
std::optional<QString> branchNameFromRef(const QString& ref);

// A ref without "refs/heads/" or "refs/remotes/origin/". Nothing for a tag or no ref.
std::optional<QString> shortRefName(const QString& ref);

}  // namespace tavi
