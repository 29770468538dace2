#pragma once

#include <QStringList>

#include "app/import/projects/work_contexts.h"

namespace tavi {

// The project that an agent's working directory belongs to.
struct ThisProject {
  std::optional<QString> digest;
  QStringList checkouts;     // Its own and its main repository. For reading only: a path never goes into an answer.
  QStringList notCollected;  // Why there is no digest, when one could be expected.
};

using ProjectDigestOf = std::function<std::optional<QString>(const std::optional<QString>& projectLabel)>;

// Names projects to agents, by digests that say nothing of them. It never creates the machine's salt.
class McpProjectResolver {
 public:
  explicit McpProjectResolver(const QString& home)
      : saltFile_(ProjectHasher(home).machineSaltFile()), directory_(home) {}

  ThisProject resolveThisProject(const std::optional<QString>& cwd) const;
  // For the rows of one answer. Without a salt it gives no digest.
  ProjectDigestOf digester() const;
  // Whether the digester gives digests now. What it gives for a label stays the same while this holds.
  bool hasSalt() const;

 private:
  QString saltFile_;
  WorkContextDirectory directory_;
};

// The latest in any of the checkouts, each of which has a reflog of its own. It does not run git.
std::optional<DateTime> lastCommitAt(const QStringList& checkouts);

}  // namespace tavi
