#include "app/import/readers/reading_rules.h"

#include "base/lists.h"

namespace tavi {
namespace {

constexpr qsizetype kMaxToolNameLength = 40;

}  // namespace

std::optional<DateTime> parseHistoryTimestamp(const Json& value) {
  if (const auto milliseconds = value.as<std::int64_t>()) return DateTime::tryFromMilliseconds(*milliseconds);
  return value.as<DateTime>();
}

QString sanitizeToolName(const std::optional<QString>& name) {
  QString safe;
  for (const QChar character : name.value_or(QString())) {
    if (safe.size() == kMaxToolNameLength) break;
    const bool isAsciiWord = character.unicode() < 128 && character.isLetterOrNumber();
    if (isAsciiWord || character == '_' || character == '-') safe.append(character);
  }
  return safe.isEmpty() ? QStringLiteral("unknown") : safe;
}

std::int64_t boundedTokenCount(double count) {
  return std::isfinite(count) ? truncateToInt64(clampTo(count, -double(kMaxTokenCount), double(kMaxTokenCount))) : 0;
}

std::optional<QString> firstMostUsed(const OrderedMap<QString, int>& modelCounts) {
  const auto* most = maxBy(modelCounts, [](const auto& entry) { return entry.second; });
  return most ? std::optional(most->first) : std::nullopt;
}

}  // namespace tavi
