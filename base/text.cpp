#include "base/text.h"

#include <cmath>

namespace tavi {
namespace {

bool isSpace(QChar character) { return character.isSpace() || character == QChar::ByteOrderMark; }

QStringView trimmedView(QStringView text) {
  while (!text.isEmpty() && isSpace(text.front())) text = text.sliced(1);
  while (!text.isEmpty() && isSpace(text.back())) text.chop(1);
  return text;
}

}  // namespace

QString detail::fillIn(std::string_view pattern, std::span<const QString> values) {
  QString text;
  for (const QString& value : values) {
    const std::size_t hole = pattern.find("{}");
    Q_ASSERT_X(hole != std::string_view::npos, "fmt", "more values than holes");
    if (hole == std::string_view::npos) break;
    text += fromUtf8(pattern.substr(0, hole));
    text += value;
    pattern.remove_prefix(hole + 2);
  }
  return text += fromUtf8(pattern);
}

QString trim(QStringView text) { return trimmedView(text).toString(); }

bool isBlank(QStringView text) { return trimmedView(text).isEmpty(); }

std::optional<QString> nonBlank(const std::optional<QString>& text) {
  if (!text || isBlank(*text)) return std::nullopt;
  return trim(*text);
}

QString collapseWhitespace(QStringView text) {
  return text.toString().replace(QChar::ByteOrderMark, QChar::Space).simplified();
}

QString cutTo(QStringView text, qsizetype length) {
  length = clampTo(length, 0, text.size());
  if (length > 0 && length < text.size() && text[length - 1].isHighSurrogate()) --length;
  return text.first(length).toString();
}

std::optional<std::int64_t> parseInt(QStringView text) {
  bool ok = false;
  const std::int64_t value = trimmedView(text).toLongLong(&ok);
  return ok ? std::optional(value) : std::nullopt;
}

std::optional<double> parseDouble(QStringView text) {
  bool ok = false;
  const double value = trimmedView(text).toDouble(&ok);
  return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

}  // namespace tavi
