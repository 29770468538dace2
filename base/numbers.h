#pragma once

#include <QString>

#include <cstdint>

// Arithmetic and number texts. Halves round away from zero, and nothing depends on the locale.
namespace tavi {

// Double to integer. Each saturates at the ends of the range and gives 0 for NaN.
std::int64_t truncateToInt64(double value);
std::int64_t roundToInt64(double value);
int truncateToInt(double value);
int roundToInt(double value);
int floorToInt(double value);
int ceilToInt(double value);
int saturateToInt(std::int64_t value);

// `value` rounded to `decimals` places: round(value × 10ⁿ) ÷ 10ⁿ.
double roundTo(double value, int decimals);

// Like std::clamp, but `low` wins when the bounds cross.
template <class T>
constexpr T clampTo(T value, std::type_identity_t<T> low, std::type_identity_t<T> high) {
  if (value > high) value = high;
  return value < low ? low : value;
}

// Division that rounds down, and the remainder that goes with it (never negative for a positive divisor).
constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
constexpr std::int64_t floorMod(std::int64_t a, std::int64_t b) { return a - floorDiv(a, b) * b; }

// Exactly `decimals` places, from the double's exact value: 3.25 gives "3.3" and 1.15, being just below, "1.1".
QString formatFixed(double value, int decimals);

// The shortest text that reads back as the same double, with ".0" after a whole number.
QString formatDouble(double value);

// A share that comes from counts, kept as its counts so that it rounds and compares exactly: 23 of 40 is 57.5%, where
// the double nearest 0.575 lies below it and would round to 57.
struct Share {
  std::int64_t part = 0;
  std::int64_t whole = 1;  // Above 0.

  double value() const { return double(part) / double(whole); }
};

// The sign of `to` − `from` when it is at least `least` apart from 0, else 0: 8 of 20 to 9 of 20 is a change of exactly
// 1 of 20. Nothing is divided, so a difference that equals `least` is never lost to rounding.
int shareChangeSign(Share from, Share to, Share least);

// At least `width` digits, padded with zeros.
QString padZero(std::int64_t value, int width = 2);
// The same written at `out`, which has room for the sign, 19 digits and padding up to `width`; answers its end.
char* writeZeroPadded(char* out, std::int64_t value, int width);

}  // namespace tavi
