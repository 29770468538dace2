#include "base/testing/scratch.h"

#include <QFile>

#include <cstdlib>
#include <stdexcept>

#include "base/date_time.h"
#include "base/files.h"

namespace tavi {
namespace {

void setVariable(const char* name, const std::optional<QString>& value) {
  value ? qputenv(name, value->toUtf8()) : qunsetenv(name);
}

}  // namespace

void requireSandbox() {
  if (qEnvironmentVariableIsSet("TAVI_SANDBOX")) return;
  logLine("Run tests through ./test or scripts/sandbox, which keep them away from your own home.");
  std::exit(EXIT_FAILURE);
}

ScopedEnvironment::ScopedEnvironment(const char* name, const std::optional<QString>& value) : name_(name) {
  if (qEnvironmentVariableIsSet(name)) previous_ = qEnvironmentVariable(name);
  setVariable(name, value);
}

ScopedEnvironment::~ScopedEnvironment() { setVariable(name_, previous_); }

ScopedTimeZone::ScopedTimeZone(const QString& name) : previous_(localTimeZoneName()) {
  if (!setLocalTimeZone(name)) throw std::runtime_error("No such time zone: " + name.toStdString());
}

ScopedTimeZone::~ScopedTimeZone() { setLocalTimeZone(previous_); }

QString ScratchFolder::write(const QString& relative, QByteArrayView bytes) const {
  QFile file(path(relative));
  if (!createFolder(parentFolder(file.fileName())) || !file.open(QFile::WriteOnly) ||
      file.write(bytes.data(), bytes.size()) != bytes.size()) {
    throw std::runtime_error("Cannot write " + file.fileName().toStdString());
  }
  return file.fileName();
}

ScratchHome::ScratchHome() {
  variables_.emplace_back("HOME", path());
  variables_.emplace_back("TAVI_HOME", path());
  variables_.emplace_back("XDG_CONFIG_HOME", path(".config"));
  variables_.emplace_back("XDG_DATA_HOME", path(".local/share"));
  variables_.emplace_back("XDG_CACHE_HOME", path(".cache"));
  variables_.emplace_back("XDG_STATE_HOME", path(".local/state"));
  variables_.emplace_back("CLAUDE_CONFIG_DIR", std::nullopt);
  variables_.emplace_back("CODEX_HOME", std::nullopt);
}

CapturedLog::CapturedLog() : previous_(setLogSink([this](const QString& line) { lines_.append(line); })) {}

CapturedLog::~CapturedLog() { setLogSink(std::move(previous_)); }

}  // namespace tavi
