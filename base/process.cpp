#include "base/process.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <cerrno>

#include "base/text.h"
#include "base/worker.h"

namespace tavi {
namespace {

constexpr int kStopCheckMilliseconds = 20;

void configure(QProcess& process, const Command& command) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const auto& [name, value] : command.environment) environment.insert(name, value);
  process.setProcessEnvironment(environment);
  process.setProgram(command.program);
  process.setArguments(command.arguments);
  process.setWorkingDirectory(command.workingDirectory);
}

Error killed(QProcess& process, const char* why, int code) {
  process.kill();
  process.waitForFinished();
  return {fmt("{} {}", process.program(), why), code};
}

}  // namespace

Result<ProcessOutput> runProcessBlocking(const Command& command, std::stop_token stop) {
  const QDeadlineTimer deadline(command.timeLimit);
  QProcess process;
  configure(process, command);
  process.start();
  if (!process.waitForStarted())
    return Error{fmt("Cannot start {}: {}", command.program, process.errorString()), ENOENT};
  if (!command.input.isEmpty()) process.write(command.input);
  process.closeWriteChannel();

  while (!process.waitForFinished(kStopCheckMilliseconds) && process.state() != QProcess::NotRunning) {
    if (stop.stop_requested()) return killed(process, "was stopped", ECANCELED);
    if (deadline.hasExpired()) return killed(process, "did not finish in time", ETIMEDOUT);
  }
  if (process.exitStatus() != QProcess::NormalExit) return Error{fmt("{} crashed", command.program)};
  return ProcessOutput{process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

Task<Result<ProcessOutput>> runProcess(Command command) {
  return runInBackground(
      [command = std::move(command)](const WorkerLink& link) { return runProcessBlocking(command, link.stopToken()); });
}

Result<> startDetached(const QString& program, const QStringList& arguments) {
  if (!QProcess::startDetached(program, arguments)) return Error{fmt("Cannot start {}", program), ENOENT};
  return {};
}

}  // namespace tavi
