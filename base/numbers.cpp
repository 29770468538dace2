#include "base/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tavi {
namespace {

// Enough places to write any double exactly.
constexpr int kExactDecimals = 1074;

std::string printed(double value, auto... format) {
  char buffer[kExactDecimals + 320];
  return {buffer, std::to_chars(std::begin(buffer), std::end(buffer), value, format...).ptr};
}

// Whether the value lies exactly between two neighbours of `decimals` places.
bool isTie(double value, int decimals) {
  const double scaled = std::ldexp(std::fabs(value), decimals + 1);
  return std::fmod(scaled, 2) == 1;
}

}  // namespace

std::int64_t truncateToInt64(double value) {
  constexpr double kLimit = 0x1p63;
  if (std::isnan(value)) return 0;
  if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (value <= -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

int saturateToInt(std::int64_t value) {
  return static_cast<int>(clampTo(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::int64_t roundToInt64(double value) { return truncateToInt64(std::round(value)); }
int truncateToInt(double value) { return saturateToInt(truncateToInt64(value)); }
int roundToInt(double value) { return truncateToInt(std::round(value)); }
int floorToInt(double value) { return truncateToInt(std::floor(value)); }
int ceilToInt(double value) { return truncateToInt(std::ceil(value)); }

double roundTo(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

QString formatFixed(double value, int decimals) {
  if (!std::isfinite(value)) return formatDouble(value);
  // The standard conversion rounds ties to even; one step outwards makes it round them away from zero.
  if (isTie(value, decimals)) value = std::nextafter(value, value * 2);
  return QString::fromStdString(printed(value, std::chars_format::fixed, decimals));
}

QString formatDouble(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  const double magnitude = std::fabs(value);
  if (magnitude != 0 && (magnitude < 1e-6 || magnitude >= 1e21)) {
    return QString::fromStdString(printed(value, std::chars_format::scientific)).replace("e-0", "e-");
  }
  const QString text = QString::fromStdString(printed(value, std::chars_format::fixed));
  return text.contains('.') ? text : text + ".0";
}

QString padZero(std::int64_t value, int width) {
  std::string text(20 + std::max(width, 0), '\0');
  text.resize(writeZeroPadded(text.data(), value, width) - text.data());
  return QString::fromLatin1(text);
}

char* writeZeroPadded(char* out, std::int64_t value, int width) {
  char digits[24];
  const char* const end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
  const char* begin = digits;
  if (value < 0) *out++ = *begin++;
  for (auto length = end - begin; length < width; ++length) *out++ = '0';
  return std::copy(begin, end, out);
}

int shareChangeSign(Share from, Share to, Share least) {
  const __int128 difference = __int128(to.part) * from.whole - __int128(from.part) * to.whole;
  const __int128 magnitude = difference < 0 ? -difference : difference;
  if (magnitude * least.whole < __int128(least.part) * from.whole * to.whole) return 0;
  return difference > 0 ? 1 : difference < 0 ? -1 : 0;
}

}  // namespace tavi
