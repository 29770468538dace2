#include "base/log.h"

#include <cstdio>
#include <mutex>

namespace tavi {
namespace {

std::mutex sinkMutex;
LogSink currentSink;

}  // namespace

void writeLogLine(const QString& line) {
  const std::scoped_lock lock(sinkMutex);
  if (currentSink) return currentSink(line);
  std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

LogSink setLogSink(LogSink sink) {
  const std::scoped_lock lock(sinkMutex);
  return std::exchange(currentSink, std::move(sink));
}

void runGuarded(const char* what, const std::function<void()>& callback) noexcept {
  try {
    callback();
  } catch (const std::exception& error) {
    logLine("{} failed: {}", what, error.what());
  } catch (...) {
    logLine("{} failed", what);
  }
}

}  // namespace tavi
