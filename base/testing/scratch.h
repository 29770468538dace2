#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <optional>

#include "base/log.h"

// Surroundings that a test sets up and that are undone when it ends.
namespace tavi {

// Ends the process unless it was started by scripts/sandbox.
void requireSandbox();

// An environment variable with another value, or with none.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::optional<QString>& value);
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment();

 private:
  const char* name_;
  std::optional<QString> previous_;
};

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const QString& name);
  ~ScopedTimeZone();

 private:
  QString previous_;
};

class ScratchFolder {
 public:
  QString path() const { return folder_.path(); }
  QString path(const QString& relative) const { return folder_.filePath(relative); }

  // Writes a file, with its folders, and gives its path.
  QString write(const QString& relative, QByteArrayView bytes) const;

 private:
  QTemporaryDir folder_;
};

// A fresh folder that is HOME and TAVI_HOME and holds the XDG folders.
class ScratchHome : public ScratchFolder {
 public:
  ScratchHome();

 private:
  std::deque<ScopedEnvironment> variables_;
};

// Collects the log in place of printing it.
class CapturedLog {
 public:
  CapturedLog();
  ~CapturedLog();

  const QStringList& lines() const { return lines_; }
  bool contains(const QString& text) const { return lines_.join('\n').contains(text); }

 private:
  QStringList lines_;
  LogSink previous_;
};

}  // namespace tavi
