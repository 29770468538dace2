#pragma once

#include <QString>

#include <optional>

#include "base/date_time.h"

namespace tavi {

// A hook names its agent by a short id and a prompt's size by a short class: a longer text is neither.
inline constexpr qsizetype kLongestToolId = 64;
inline constexpr qsizetype kLongestSizeBucket = 16;

// One finished stretch of an agent's work, as the settle bell saw it.
struct BellSessionLogEntry {
  QString tool;
  std::optional<QString> sizeBucket;
  int concurrencyAtStart = 0;
  DateTime startedAt;
  QString endKind;
  int durationSeconds = 0;
  int toolCallCount = 0;

  // Whether its texts are within their bounds, as the live socket's are.
  bool isBounded() const {
    return tool.size() <= kLongestToolId && (!sizeBucket || sizeBucket->size() <= kLongestSizeBucket);
  }

  bool operator==(const BellSessionLogEntry&) const = default;
};

}  // namespace tavi
