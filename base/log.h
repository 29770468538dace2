#pragma once

#include <QString>

#include <functional>

#include "base/text.h"

// The debug log: one line a call, on standard error. Thread-safe. Never give it a secret or the user's own words.
namespace tavi {

void writeLogLine(const QString& line);

// logLine("[history-import] grant failed: {}", error.message)
template <class... Values>
void logLine(std::string_view pattern, const Values&... values) {
  writeLogLine(fmt(pattern, values...));
}

// Sends the lines elsewhere (standard error again for an empty sink) and returns the sink before.
using LogSink = std::function<void(const QString& line)>;
LogSink setLogSink(LogSink sink);

// Runs a callback on behalf of an event loop, which no exception may reach: one is logged under `what`.
void runGuarded(const char* what, const std::function<void()>& callback) noexcept;

}  // namespace tavi
