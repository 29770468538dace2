#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

namespace tavi::platform {

// Questions about one known process. Both answer nothing when the process is gone or belongs to another user.
class ProcessTable {
 public:
  virtual ~ProcessTable() = default;

  virtual std::optional<QString> executablePath(std::int64_t pid) const = 0;
  virtual std::optional<QStringList> processArguments(std::int64_t pid) const = 0;
};

// Reads a process's entry under `root`, and never lists that folder.
std::unique_ptr<ProcessTable> systemProcessTable(const QString& root = "/proc");

}  // namespace tavi::platform
