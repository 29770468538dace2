#pragma once

#include <QString>

#include <optional>

#include "base/date_time.h"

namespace tavi {

// One finished stretch of an agent's work, as the settle bell saw it.
struct BellSessionLogEntry {
  QString tool;
  std::optional<QString> sizeBucket;
  int concurrencyAtStart = 0;
  DateTime startedAt;
  QString endKind;
  int durationSeconds = 0;
  int toolCallCount = 0;

  bool operator==(const BellSessionLogEntry&) const = default;
};

}  // namespace tavi
