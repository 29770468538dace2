#pragma once

#include <QHash>
#include <QString>

#include <optional>

#include "base/paths.h"
#include "base/result.h"

namespace tavi {

// Turns names of projects and branches into digests that mean something only on this machine, under a random salt kept
// in `.korvia/salt`. Use an instance from one thread; any number of them may share a home.
class ProjectHasher {
 public:
  explicit ProjectHasher(const QString& home = userHomeDirectory()) : saltFile_(home + "/.korvia/salt") {}

  // For callers that must not create a salt to look for.
  const QString& machineSaltFile() const { return saltFile_; }

  // Never empty. Creates the file when it is missing or blank.
  Result<QString> readOrCreateSalt();

  // 16 hexadecimal digits for the text exactly as given. Nothing, and no look at the disk, for no text or an empty one.
  Result<std::optional<QString>> hashPath(const std::optional<QString>& text);

 private:
  QString saltFile_;
  QString salt_;
  QHash<QString, QString> digests_;  // Under `salt_`, which does not change once read.
};

}  // namespace tavi
