#include "base/json_stream.h"

#include <simdjson.h>

#include <array>
#include <charconv>
#include <cstring>
#include <limits>

namespace tavi {
namespace {

using Token = JsonStreamReader::Token;

constexpr int kEnd = -1;
constexpr int kFailed = -2;
// Longer numbers are still checked, but read as too large.
constexpr std::size_t kLongestNumber = 1024;

// The bytes that end a plain run of a string.
constexpr std::array<bool, 256> kStringStops = [] {
  std::array<bool, 256> stops{};
  for (int byte = 0; byte < 0x20; ++byte) stops[byte] = true;
  stops['"'] = stops['\\'] = true;
  return stops;
}();

bool isSpace(int byte, bool isOutside) {
  return byte == ' ' || byte == '\n' || byte == '\r' || byte == '\t' || (isOutside && (byte == '\v' || byte == '\f'));
}

bool isDigit(int byte) { return byte >= '0' && byte <= '9'; }

int hexValue(int byte) {
  if (isDigit(byte)) return byte - '0';
  if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
  if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
  return -1;
}

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

void appendUtf8(std::string& text, char32_t point) {
  if (point < 0x80) {
    text.push_back(char(point));
  } else if (point < 0x800) {
    text.push_back(char(0xC0 | (point >> 6)));
    text.push_back(char(0x80 | (point & 0x3F)));
  } else if (point < 0x10000) {
    text.push_back(char(0xE0 | (point >> 12)));
    text.push_back(char(0x80 | ((point >> 6) & 0x3F)));
    text.push_back(char(0x80 | (point & 0x3F)));
  } else {
    text.push_back(char(0xF0 | (point >> 18)));
    text.push_back(char(0x80 | ((point >> 12) & 0x3F)));
    text.push_back(char(0x80 | ((point >> 6) & 0x3F)));
    text.push_back(char(0x80 | (point & 0x3F)));
  }
}

// A number's value as a parse of the whole text gives it: an integer beyond 64 bits, or a value beyond a double's
// range, is none; one too small for a double is 0.
std::optional<double> valueOf(std::string_view number) {
  const char* const end = number.data() + number.size();
  if (number.find_first_of(".eE") == number.npos) {
    std::int64_t signedValue = 0;
    if (std::from_chars(number.data(), end, signedValue).ec == std::errc()) return double(signedValue);
    std::uint64_t unsignedValue = 0;
    if (std::from_chars(number.data(), end, unsignedValue).ec == std::errc()) return double(unsignedValue);
    return std::nullopt;
  }
  double value = 0;
  if (std::from_chars(number.data(), end, value).ec == std::errc()) return value;
  long double wide = 0;
  if (std::from_chars(number.data(), end, wide).ec == std::errc()) {
    return std::abs(wide) > std::numeric_limits<double>::max() ? std::nullopt : std::optional(0.0);
  }
  const std::size_t exponent = number.find_first_of("eE");
  return exponent + 1 < number.size() && number[exponent + 1] == '-' ? std::optional(0.0) : std::nullopt;
}

}  // namespace

JsonStreamReader::JsonStreamReader(Source source, std::size_t pieceBytes)
    : source_(std::move(source)), piece_(pieceBytes + 4, '\0') {}

Error JsonStreamReader::fail(const char* what) {
  error_ = Error{QStringLiteral("Not valid JSON: ") + QLatin1StringView(what)};
  return *error_;
}

int JsonStreamReader::current() {
  if (at_ < end_) return static_cast<unsigned char>(piece_[at_]);
  if (error_) return kFailed;
  if (isSourceDone_) return kEnd;
  if (!refill()) return kFailed;
  return at_ < end_ ? static_cast<unsigned char>(piece_[at_]) : kEnd;
}

// The bytes of a character cut by the end of a piece are checked with the next one.
Result<void> JsonStreamReader::refill() {
  const std::size_t tail = end_ - checked_;
  std::memmove(piece_.data(), piece_.data() + checked_, tail);
  at_ = end_ = tail;
  checked_ = 0;
  while (end_ == tail && !isSourceDone_) {
    const auto count = source_({piece_.data() + tail, piece_.size() - 4});
    if (!count) {
      error_ = count.error();
      return *error_;
    }
    end_ += *count;
    isSourceDone_ = *count == 0;
  }
  return checkUtf8(end_);
}

Result<void> JsonStreamReader::checkUtf8(std::size_t end) {
  std::size_t boundary = end;
  for (std::size_t back = 1; !isSourceDone_ && back <= 3 && back <= end - checked_; ++back) {
    const auto byte = static_cast<unsigned char>(piece_[end - back]);
    if (byte < 0x80) break;
    if (byte >= 0xC0) {
      const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
      if (length > back) boundary = end - back;
      break;
    }
  }
  if (!simdjson::validate_utf8(piece_.data() + checked_, boundary - checked_)) return fail("not UTF-8");
  checked_ = boundary;
  return {};
}

Result<Token> JsonStreamReader::peek() {
  if (error_) return *error_;
  if (peeked_) return *peeked_;
  if (!std::exchange(isPastStart_, true) && current() == 0xEF) {
    for (const char byte : std::string_view("\xEF\xBB\xBF")) {
      if (current() != static_cast<unsigned char>(byte)) return fail("no value where one belongs");
      ++at_;
    }
  }
  for (;;) {
    int byte = current();
    while (isSpace(byte, open_.empty())) {
      ++at_;
      byte = current();
    }
    if (byte == kFailed) return *error_;
    const auto closing = [&] { return open_.back() == '{' ? Token::objectEnd : Token::arrayEnd; };
    switch (expect_) {
      case Expect::done:
        if (byte != kEnd) return fail("more after the value");
        return *(peeked_ = Token::end);
      case Expect::colon:
        if (byte != ':') return fail("no colon after a key");
        ++at_;
        expect_ = Expect::value;
        continue;
      case Expect::separator:
        if (byte == ',') {
          ++at_;
          expect_ = open_.back() == '{' ? Expect::key : Expect::value;
          continue;
        }
        if (byte != (open_.back() == '{' ? '}' : ']')) return fail("no comma or closing bracket after a value");
        return *(peeked_ = closing());
      case Expect::keyOrClose:
        if (byte == '}') return *(peeked_ = Token::objectEnd);
        [[fallthrough]];
      case Expect::key:
        if (byte != '"') return fail("no key where one belongs");
        return *(peeked_ = Token::key);
      case Expect::valueOrClose:
        if (byte == ']') return *(peeked_ = Token::arrayEnd);
        [[fallthrough]];
      case Expect::value:
        switch (byte) {
          case '{': return *(peeked_ = Token::objectStart);
          case '[': return *(peeked_ = Token::arrayStart);
          case '"': return *(peeked_ = Token::text);
          case 't':
          case 'f': return *(peeked_ = Token::boolean);
          case 'n': return *(peeked_ = Token::null);
          case kEnd: return fail("the text ends within the value");
          default:
            if (byte == '-' || isDigit(byte)) return *(peeked_ = Token::number);
            return fail("no value where one belongs");
        }
    }
  }
}

Result<Token> JsonStreamReader::next() { return read(true); }

Result<Token> JsonStreamReader::read(bool keep) {
  const auto token = peek();
  TAVI_TRY(token);
  peeked_.reset();
  switch (*token) {
    case Token::objectStart:
    case Token::arrayStart:
      if (open_.size() == kMaxDepth) return fail("nested too deeply");
      open_.push_back(piece_[at_++]);
      expect_ = *token == Token::objectStart ? Expect::keyOrClose : Expect::valueOrClose;
      break;
    case Token::objectEnd:
    case Token::arrayEnd:
      ++at_;
      open_.pop_back();
      finishValue();
      break;
    case Token::key:
      TAVI_TRY(readString(keep));
      expect_ = Expect::colon;
      break;
    case Token::text:
      TAVI_TRY(readString(keep));
      finishValue();
      break;
    case Token::number:
      TAVI_TRY(readNumber(keep));
      finishValue();
      break;
    case Token::boolean:
      boolean_ = piece_[at_] == 't';
      TAVI_TRY(readLiteral(boolean_ ? "true" : "false"));
      finishValue();
      break;
    case Token::null:
      TAVI_TRY(readLiteral("null"));
      finishValue();
      break;
    case Token::end: break;
  }
  return *token;
}

Result<void> JsonStreamReader::skipValue() {
  const auto first = read(false);
  TAVI_TRY(first);
  if (*first == Token::objectEnd || *first == Token::arrayEnd || *first == Token::end) return fail("no value to skip");
  for (const std::size_t depth = open_.size(); *first == Token::objectStart || *first == Token::arrayStart;) {
    if (open_.size() < depth) break;
    TAVI_TRY(read(false));
  }
  return {};
}

Result<bool> JsonStreamReader::isAtClose() {
  const auto token = peek();
  TAVI_TRY(token);
  return *token == Token::objectEnd || *token == Token::arrayEnd;
}

void JsonStreamReader::finishValue() { expect_ = open_.empty() ? Expect::done : Expect::separator; }

Result<void> JsonStreamReader::readString(bool keep) {
  ++at_;
  if (keep) text_.clear();
  for (;;) {
    const int byte = current();
    if (byte == kFailed) return *error_;
    if (byte == kEnd) return fail("the text ends within a string");
    const std::size_t start = at_;
    while (at_ < end_ && !kStringStops[static_cast<unsigned char>(piece_[at_])]) ++at_;
    if (keep) text_.append(piece_.data() + start, at_ - start);
    if (at_ == end_) continue;
    const char stop = piece_[at_++];
    if (stop == '"') return {};
    if (stop != '\\') return fail("a control character within a string");
    TAVI_TRY(escape(keep));
  }
}

Result<void> JsonStreamReader::escape(bool keep) {
  const auto unit = [&]() -> std::optional<char32_t> {
    char32_t value = 0;
    for (int digit = 0; digit < 4; ++digit) {
      const int nibble = hexValue(current());
      if (nibble < 0) return std::nullopt;
      value = value * 16 + char32_t(nibble);
      ++at_;
    }
    return value;
  };
  const auto append = [&](char32_t point) {
    if (keep) appendUtf8(text_, point);
  };
  constexpr char32_t kReplacement = 0xFFFD;

  const int byte = current();
  if (byte < 0) return byte == kFailed ? *error_ : fail("the text ends within an escape");
  ++at_;
  constexpr std::string_view kSimple = "\"\\/bfnrt";
  constexpr std::string_view kMeant = "\"\\/\b\f\n\r\t";
  if (const std::size_t simple = kSimple.find(char(byte)); simple != kSimple.npos) {
    append(char32_t(kMeant[simple]));
    return {};
  }
  if (byte != 'u') return fail("an unknown escape");
  auto first = unit();
  while (first) {
    if (!isHighSurrogate(*first)) {
      append(isLowSurrogate(*first) ? kReplacement : *first);
      return {};
    }
    // A high surrogate needs a low one straight after it; anything else leaves it alone.
    append(kReplacement);
    if (current() != '\\') return {};
    ++at_;
    if (current() != 'u') return escape(keep);
    ++at_;
    const auto second = unit();
    if (second && isLowSurrogate(*second)) {
      if (keep) text_.resize(text_.size() - 3);
      append(0x10000 + ((*first - 0xD800) << 10) + (*second - 0xDC00));
      return {};
    }
    first = second;
  }
  return error_ ? *error_ : fail("a bad unicode escape");
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
Result<void> JsonStreamReader::readNumber(bool keep) {
  enum class Part { start, minus, zero, whole, point, fraction, mark, exponentSign, exponent };
  const auto after = [](Part part, int byte) -> std::optional<Part> {
    const bool digit = isDigit(byte);
    switch (part) {
      case Part::start:
        if (byte == '-') return Part::minus;
        [[fallthrough]];
      case Part::minus:
        if (byte == '0') return Part::zero;
        return digit ? std::optional(Part::whole) : std::nullopt;
      case Part::whole:
        if (digit) return Part::whole;
        [[fallthrough]];
      case Part::zero:
        if (byte == '.') return Part::point;
        return byte == 'e' || byte == 'E' ? std::optional(Part::mark) : std::nullopt;
      case Part::point: return digit ? std::optional(Part::fraction) : std::nullopt;
      case Part::fraction:
        if (digit) return Part::fraction;
        return byte == 'e' || byte == 'E' ? std::optional(Part::mark) : std::nullopt;
      case Part::mark:
        if (byte == '+' || byte == '-') return Part::exponentSign;
        [[fallthrough]];
      case Part::exponentSign:
      case Part::exponent: return digit ? std::optional(Part::exponent) : std::nullopt;
    }
    return std::nullopt;
  };
  std::string digits;
  Part part = Part::start;
  for (;;) {
    const int byte = current();
    if (byte == kFailed) return *error_;
    const auto following = after(part, byte);
    if (!following) break;
    if (keep && digits.size() <= kLongestNumber) digits.push_back(char(byte));
    part = *following;
    ++at_;
  }
  if (part != Part::zero && part != Part::whole && part != Part::fraction && part != Part::exponent) {
    return fail("a malformed number");
  }
  if (keep) number_ = digits.size() > kLongestNumber ? std::nullopt : valueOf(digits);
  return {};
}

Result<void> JsonStreamReader::readLiteral(std::string_view word) {
  for (const char expected : word) {
    const int byte = current();
    if (byte == kFailed) return *error_;
    if (byte != static_cast<unsigned char>(expected)) return fail("an unknown word");
    ++at_;
  }
  return {};
}

}  // namespace tavi
