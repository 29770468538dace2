#pragma once

#include <map>

#include "platform/process_table.h"

namespace tavi::platform {

// The processes that a test says are running.
class FakeProcessTable final : public ProcessTable {
 public:
  struct Process {
    QString executable;
    QStringList arguments;
  };

  std::optional<QString> executablePath(std::int64_t pid) const override {
    if (!running.contains(pid)) return std::nullopt;
    return running.at(pid).executable;
  }

  std::optional<QStringList> processArguments(std::int64_t pid) const override {
    if (!running.contains(pid)) return std::nullopt;
    return running.at(pid).arguments;
  }

  std::map<std::int64_t, Process> running;
};

}  // namespace tavi::platform
