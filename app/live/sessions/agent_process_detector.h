#pragma once

#include <QString>

#include "app/live/sessions/live_signal.h"
#include "platform/process_table.h"

namespace tavi {

// Tells whether a process that a hook named is still a coding agent. It asks about no other process.
class AgentProcessDetector {
 public:
  explicit AgentProcessDetector(const platform::ProcessTable& processes) : processes_(processes) {}

  // With a marker the process must be a script runtime running that package; without, an agent's own executable.
  bool matches(const AgentProcessRef& process) const;

 private:
  const platform::ProcessTable& processes_;
};

bool isAgentExecutable(const QString& path);
bool isScriptRuntime(const QString& path);

}  // namespace tavi
