#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <stop_token>

#include "base/date_time.h"
#include "base/result.h"
#include "base/task.h"

// Child processes. No shell is involved, so an argument is only ever an argument.
namespace tavi {

struct Command {
  QString program;  // A path, or a name to find on PATH.
  QStringList arguments;
  QString workingDirectory;                // Empty for ours.
  std::map<QString, QString> environment;  // On top of ours.
  QByteArray input;
  Duration timeLimit = 30s;
};

struct ProcessOutput {
  int exitCode = 0;
  QByteArray out;
  QByteArray err;
};

// Runs the command to its end, draining both pipes. An error when it cannot start (code ENOENT), passes its time limit
// (ETIMEDOUT) or dies of a signal; any exit code is a result. Dropping the task kills the child.
Task<Result<ProcessOutput>> runProcess(Command command);

// The same for a worker thread, which it blocks. A stop request kills the child (ECANCELED).
Result<ProcessOutput> runProcessBlocking(const Command& command, std::stop_token stop = {});

// Starts a program that may outlive us.
Result<> startDetached(const QString& program, const QStringList& arguments);

}  // namespace tavi
