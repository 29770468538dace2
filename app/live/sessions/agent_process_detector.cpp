#include "app/live/sessions/agent_process_detector.h"

#include <QRegularExpression>

#include <algorithm>

namespace tavi {

bool AgentProcessDetector::matches(const AgentProcessRef& process) const {
  if (process.pid <= 1) return false;
  const std::optional<QString> path = processes_.executablePath(process.pid);
  if (!path) return false;
  if (!process.marker) return isAgentExecutable(*path);
  if (!isScriptRuntime(*path)) return false;

  const QString component = u'/' + *process.marker + u'/';
  const QStringList arguments = processes_.processArguments(process.pid).value_or(QStringList());
  return std::ranges::any_of(arguments, [&](const QString& argument) { return argument.contains(component); });
}

bool isAgentExecutable(const QString& path) {
  static const QRegularExpression pattern(
      R"((?:(?:\A|/)claude)"
      R"(|/claude/versions/[^/]+)"
      R"(|/@anthropic-ai/claude-code/bin/claude\.exe)"
      R"(|(?:\A|/)codex(?:-(?:aarch64|x86_64)-(?:apple-darwin|unknown-linux-(?:musl|gnu)))?)\z)");
  return pattern.match(path).hasMatch();
}

bool isScriptRuntime(const QString& path) {
  static const QRegularExpression pattern(R"((?:\A|/)(?:node|nodejs|bun|deno)\z)");
  return pattern.match(path).hasMatch();
}

}  // namespace tavi
