#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <concepts>
#include <optional>
#include <span>
#include <string_view>

#include "base/numbers.h"

// Text. Lengths and order are in UTF-16 units; trimming and case are Unicode's and ignore the locale.
namespace tavi {

namespace detail {
inline QString toText(QString text) { return text; }
inline QString toText(const char* text) { return QString::fromUtf8(text); }
inline QString toText(QStringView text) { return text.toString(); }
inline QString toText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
inline QString toText(QChar character) { return character; }
inline QString toText(char character) { return QChar::fromLatin1(character); }
inline QString toText(std::same_as<bool> auto flag) { return flag ? "true" : "false"; }
inline QString toText(std::floating_point auto number) { return formatDouble(number); }
template <std::integral T>
  requires(!std::same_as<T, bool>)
QString toText(T number) {
  return QString::number(number);
}
QString fillIn(std::string_view pattern, std::span<const QString> values);
}  // namespace detail

// Fills each "{}" of the pattern with the next value: fmt("{} of {}", 3, total). Values are never scanned again,
// so outside text is safe in them; other braces stand as they are.
template <class... Values>
QString fmt(std::string_view pattern, const Values&... values) {
  const QString texts[] = {detail::toText(values)..., {}};
  return detail::fillIn(pattern, std::span(texts, sizeof...(Values)));
}

// Without white space (the byte-order mark included) at either end.
QString trim(QStringView text);
bool isBlank(QStringView text);

// The trimmed text, or nothing when that is empty.
std::optional<QString> nonBlank(const std::optional<QString>& text);

// Every run of white space as one space, and none at the ends.
QString collapseWhitespace(QStringView text);

// The first `length` units at most; one fewer where the cut would split a surrogate pair.
QString cutTo(QStringView text, qsizetype length);

// Whole-text parses that allow surrounding white space and a sign.
std::optional<std::int64_t> parseInt(QStringView text);
std::optional<double> parseDouble(QStringView text);

inline QString fromUtf8(std::string_view bytes) { return detail::toText(bytes); }
inline std::string_view bytesOf(const QByteArray& bytes) { return {bytes.constData(), std::size_t(bytes.size())}; }

}  // namespace tavi
