// The reader is built in the instructions of the CPUs of the last decade, which are asked for at run time before any
// of it runs, and calls the first pass of simdjson's parser in the widest of its kernels that the CPU runs. Its own
// looks along a line's bytes stay at 32 at a time, but for the look for a line's end where that kernel is AVX-512's:
// its masks find in one compare each of the bytes that the 32 bytes' looks find in two steps, and so it takes about
// seven tenths of the time at 64; the processors with AVX-512 that were measured took the other looks no faster at 64.
#include <simdjson.h>

#include <array>
#include <charconv>
#include <cstring>
#include <functional>
#include <utility>

#include "app/import/readers/line_members.h"

#pragma clang attribute push(__attribute__((target("avx2,bmi,pclmul,lzcnt"))), apply_to = function)

namespace tavi {
namespace {

using simdjson::internal::dom_parser_implementation;

#define TAVI_READ(expression) \
  if (!(expression)) return false

// The offset of the first quote or backslash from `start`. The bytes are looked at 32 at a time, which the padding
// after a line allows.
std::size_t quoteOrEscape(const char* start) {
  for (std::size_t offset = 0;; offset += 32) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(start + offset));
    const auto found = [&](char byte) { return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(byte)); };
    const auto either = std::uint32_t(_mm256_movemask_epi8(_mm256_or_si256(found('"'), found('\\'))));
    if (either != 0) return offset + std::size_t(__builtin_ctz(either));
  }
}

// The length of a text that starts at `start`, up to its closing quote, where no escape comes before; else npos.
std::size_t plainLength(const char* start) {
  const std::size_t length = quoteOrEscape(start);
  return start[length] == '"' ? length : std::string_view::npos;
}

bool isHexDigit(char digit) {
  return (digit >= '0' && digit <= '9') || (digit >= 'a' && digit <= 'f') || (digit >= 'A' && digit <= 'F');
}

bool isDigit(char digit) { return digit >= '0' && digit <= '9'; }

// What may follow a scalar.
bool endsScalar(char byte) {
  switch (byte) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case ',':
    case ':':
    case '[':
    case ']':
    case '{':
    case '}': return true;
    default: return false;
  }
}

// Of 64 bytes of a line, the backslashes, as bits.
std::uint64_t backslashesOf(const char* start) {
  const auto bits = [&](int half) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(start + half));
    return std::uint64_t(std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(block, _mm256_set1_epi8('\\')))));
  };
  return bits(0) | bits(32) << 32;
}

// Of 64 bytes of a line, those that cannot follow a backslash as an escape that the whole parse takes as it stands
// (any but one of `"\/bfnrt`), as bits. Each byte is found by the halves of its value in two tables.
std::uint64_t unplainOf(const char* start) {
  // Of each half, the classes of the escapes whose bytes have it: `"` and `/`, the backslash, `b`, `f` and `n`, `r`
  // and `t`.
  const __m256i lows = _mm256_setr_epi8(0, 0, 0x0D, 0, 0x08, 0, 0x04, 0, 0, 0, 0, 0, 0x02, 0, 0x04, 0x01, 0, 0, 0x0D, 0,
                                        0x08, 0, 0x04, 0, 0, 0, 0, 0, 0x02, 0, 0x04, 0x01);
  const __m256i highs = _mm256_setr_epi8(0, 0, 0x01, 0, 0, 0x02, 0x04, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0,
                                         0x02, 0x04, 0x08, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const auto bits = [&](int half) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(start + half));
    const __m256i low = _mm256_shuffle_epi8(lows, _mm256_and_si256(block, nibble));
    const __m256i high = _mm256_shuffle_epi8(highs, _mm256_and_si256(_mm256_srli_epi16(block, 4), nibble));
    const __m256i classes = _mm256_and_si256(low, high);
    return std::uint64_t(std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(classes, _mm256_setzero_si256()))));
  };
  return bits(0) | bits(32) << 32;
}

// Whether each of the escapes at `escapes`, of the 64 bytes of the line from `offset`, is of a number that is no
// surrogate.
bool areNumbers(std::string_view line, std::size_t offset, std::uint64_t escapes) {
  for (; escapes != 0; escapes &= escapes - 1) {
    const std::size_t at = offset + std::size_t(__builtin_ctzll(escapes));
    if (at + 5 > line.size() || line[at] != 'u') return false;
    const char* const digits = line.data() + at + 1;
    if (!isHexDigit(digits[0]) || !isHexDigit(digits[1]) || !isHexDigit(digits[2]) || !isHexDigit(digits[3]) ||
        digits[0] == 'd' || digits[0] == 'D') {
      return false;
    }
  }
  return true;
}

// Of 32 bytes, those that stand for themselves after a backslash and are found in one look (one of `"\\/fnt`), as
// bytes of all ones. Each such byte is the one of its low half in a table; a byte of 128 or more finds 0 there. `b` and
// `r`, which share their low half with the quote, are rare enough in an agent's lines to be left to a second look.
__m256i standsEscaped(__m256i bytes) {
  constexpr char kNone = char(0xFF);  // Of another low half than its place, so no byte finds itself there.
  const __m256i table = _mm256_setr_epi8(kNone, kNone, '"', kNone, 't', kNone, 'f', kNone, kNone, kNone, kNone, kNone,
                                         '\\', kNone, 'n', '/', kNone, kNone, '"', kNone, 't', kNone, 'f', kNone, kNone,
                                         kNone, kNone, kNone, '\\', kNone, 'n', '/');
  return _mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, bytes), bytes);
}

// Of the 32 bytes `bytes` at `at`, the backslashes that are not followed by one of those bytes, as bytes of all ones.
// The 32 bytes after each are looked at too.
__m256i unplainFollowers(const char* at, __m256i bytes) {
  const __m256i backslashes = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\\'));
  return _mm256_andnot_si256(standsEscaped(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1))), backslashes);
}

// Whether each backslash of the line is followed, in it, by one of those bytes. Each escaped byte follows a backslash,
// so then each escape is one that the whole parse takes as it stands, however the runs of backslashes fall. The line
// is looked at 32 bytes at a time, beside the 32 after each byte, which the padding after it allows, with no branch
// but the loop's.
bool hasPlainFollowers(std::string_view line) {
  const char* const start = line.data();
  const std::size_t last = line.size() - 1;
  const auto unplain = [&](std::size_t offset) {
    return unplainFollowers(start + offset, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(start + offset)));
  };
  __m256i found = _mm256_setzero_si256();
  std::size_t offset = 0;
  for (; offset + 32 <= last; offset += 32) found = _mm256_or_si256(found, unplain(offset));
  // Of the last bytes, those followed in the line.
  const std::uint32_t tail = std::uint32_t(_mm256_movemask_epi8(unplain(offset))) & ((1u << (last - offset)) - 1);
  return _mm256_testz_si256(found, found) && tail == 0 && start[last] != '\\';
}

// What is known of a line's backslashes before it is read: whether `hasPlainFollowers` holds of it, or nothing.
enum class Followers : std::uint8_t { unknown, plain, notPlain };

// Whether each escape of the line is one that the whole parse takes as it stands, without unescaping it. Outside its
// texts a line has no backslash that is JSON, so the line is looked at whole. Most lines are found so by the bytes
// that follow their backslashes; the others are looked at again, 64 bytes at a time, and the escaped bytes of each
// block found as the parser finds them, with no branch for each escape; a block with no backslash costs no more than
// finding that. An escape of a number that may be a surrogate is left to the whole parse, which mends one that is
// alone. Where whether `hasPlainFollowers` holds of the line is already known, it is not looked for again.
bool hasPlainEscapes(std::string_view line, Followers followers, bool& hasNumbers) {
  hasNumbers = false;
  if (line.empty() || followers == Followers::plain) return true;
  if (followers == Followers::unknown && hasPlainFollowers(line)) return true;
  hasNumbers = true;  // For all that is known.
  constexpr std::uint64_t kEvenBits = 0x5555555555555555;
  std::uint64_t carried = 0;  // Whether the first byte of the block is escaped by the last of the block before.
  const auto isPlain = [&](std::size_t offset, std::uint64_t inLine) {
    const char* const block = line.data() + offset;
    const std::uint64_t found = backslashesOf(block) & inLine;
    if ((found | carried) == 0) return true;
    // A run of backslashes escapes every other one and the byte after it, wherever the run starts.
    const std::uint64_t backslashes = found & ~carried;
    const std::uint64_t followsBackslash = backslashes << 1 | carried;
    const std::uint64_t oddStarts = backslashes & ~kEvenBits & ~followsBackslash;
    std::uint64_t evenStarts = 0;
    carried = __builtin_add_overflow(oddStarts, backslashes, &evenStarts) ? 1 : 0;
    const std::uint64_t escaped = (kEvenBits ^ (evenStarts << 1)) & followsBackslash;
    const std::uint64_t unplain = escaped & (unplainOf(block) | ~inLine);
    return unplain == 0 || areNumbers(line, offset, unplain);
  };
  std::size_t offset = 0;
  for (; offset + 64 <= line.size(); offset += 64) {
    if (!isPlain(offset, ~std::uint64_t(0))) return false;
  }
  if (offset < line.size() && !isPlain(offset, (std::uint64_t(1) << (line.size() - offset)) - 1)) return false;
  return carried == 0;  // A backslash at the end escapes nothing.
}

// Whether the scalar at `at` is a number or a name that the whole parse takes. A number far longer than any count is
// left to it, as it may be too large to hold.
bool isPlainScalar(const char* at, const char* end) {
  const char* next = at;
  const auto digits = [&] {
    const char* const first = next;
    while (next < end && isDigit(*next)) ++next;
    return next - first;
  };
  const auto isName = [&](std::string_view name) {
    if (std::size_t(end - at) <= name.size() || std::string_view(at, name.size()) != name) return false;
    next = at + name.size();
    return true;
  };
  switch (*at) {
    case 't':
      if (!isName("true")) return false;
      break;
    case 'f':
      if (!isName("false")) return false;
      break;
    case 'n':
      if (!isName("null")) return false;
      break;
    default: {
      constexpr std::ptrdiff_t kLongest = 20;
      next += *next == '-';
      if (next == end || !isDigit(*next)) return false;
      if (*next == '0') {
        ++next;
      } else {
        digits();
      }
      if (next < end && *next == '.' && (++next, digits() == 0)) return false;
      if (next < end && (*next == 'e' || *next == 'E')) {
        ++next;
        if (next < end && (*next == '+' || *next == '-')) ++next;
        if (const auto length = digits(); length == 0 || length > 2) return false;
      }
      if (next - at > kLongest) return false;
    }
  }
  return next < end && endsScalar(*next);
}

// The tokens of a line, as the parser's first pass found them: where each list, object, text and scalar starts, and
// each comma and colon. The line is walked once, token by token, from the first to the last. Past the last, each token
// is the space after the line, which no walk takes for a token, so that none of them asks where the line ends.
struct LineTokens {
  std::string_view line;
  const std::uint32_t* starts = nullptr;
  std::uint32_t count = 0;
  std::uint32_t next = 0;  // The first token not yet walked.
  const dom_parser_implementation* parser = nullptr;
  std::uint8_t* unescaped = nullptr;  // Where the next text that holds an escape is written out.
  // Whether an escape of a character by its number may be in the line. Where none is, no escape makes a key one of
  // the names that the reader takes, whose bytes are all letters, digits and underscores.
  bool hasNumbers = true;

  char at(std::uint32_t token) const { return line.data()[starts[token]]; }
};

// A value of the line, by its first token.
struct Value {
  LineTokens* tokens;
  std::uint32_t token;

  char first() const { return tokens->at(token); }
  const char* start() const { return tokens->line.data() + tokens->starts[token]; }
};

// Walks the value at the walk's next token to the token after it, finding it to be JSON as the whole parse would: each
// scalar is looked at where it starts, and the escapes of the texts were looked at all at once before. A value nested
// far deeper than any agent writes sends the line to the whole parse.
[[gnu::noinline]] bool skipNested(LineTokens& tokens) {
  constexpr int kDeepest = 64;
  const std::string_view line = tokens.line;
  const char* const end = line.data() + line.size();
  std::uint64_t arrays = 0;  // Of the lists and objects open, the lists, the innermost lowest.
  int depth = 0;
  std::uint32_t next = tokens.next;
  const auto take = [&] { return tokens.at(next++); };
  const auto peek = [&] { return tokens.at(next); };
  // Where a value is due.
  for (;;) {
    const char value = take();
    switch (value) {
      case '{':
      case '[':
        if (peek() == (value == '[' ? ']' : '}')) {
          ++next;
          break;
        }
        if (depth == kDeepest) return false;
        ++depth;
        arrays = arrays << 1 | std::uint64_t(value == '[');
        if (value == '[') continue;
        if (take() != '"' || take() != ':') return false;
        continue;
      case '"': break;
      case '\0': return false;
      default:
        if (!isPlainScalar(line.data() + tokens.starts[next - 1], end)) return false;
        break;
    }
    // Where a value has ended: a comma and the next, or the end of its list or object, or of the value walked.
    for (;;) {
      if (depth == 0) {
        tokens.next = next;
        return true;
      }
      const char after = take();
      if (after == ',') break;
      if (after != ((arrays & 1) != 0 ? ']' : '}')) return false;
      --depth;
      arrays >>= 1;
    }
    if ((arrays & 1) == 0 && (take() != '"' || take() != ':')) return false;
  }
}

// As `skipNested`, with no call for a text or a scalar, which most values are.
[[gnu::always_inline]] inline bool skipValue(LineTokens& tokens) {
  const char first = tokens.at(tokens.next);
  if (first == '"') {
    ++tokens.next;
    return true;
  }
  if (first == '{' || first == '[' || first == '\0') return skipNested(tokens);
  const std::string_view line = tokens.line;
  if (!isPlainScalar(line.data() + tokens.starts[tokens.next], line.data() + line.size())) return false;
  ++tokens.next;
  return true;
}

// As `plainLength`, of the text of the value, whose closing quote is the last byte before the next token, but where the
// next token follows at once, as it does in all but hand-spaced lines: then a short text is looked at in one go, for
// no more than whether it holds a backslash.
std::size_t plainLengthOf(Value text) {
  const char* const start = text.start() + 1;
  if (text.token + 1 >= text.tokens->count) return plainLength(start);
  const char* const next = text.tokens->line.data() + text.tokens->starts[text.token + 1];
  const std::size_t length = std::size_t(next - start) - 1;
  if (next[-1] != '"' || length > 32) return plainLength(start);
  const auto backslashes = std::uint32_t(_mm256_movemask_epi8(
      _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(start)), _mm256_set1_epi8('\\'))));
  return (backslashes & ((std::uint64_t(1) << length) - 1)) == 0 ? length : std::string_view::npos;
}

// A key as it stands in the line, which is what it says where it holds no escape; a line with one that does is read
// whole, but where the line holds no escape of a number: then a key with an escape is none of the names, as it
// stands and as it reads. The colon is its next token.
[[gnu::always_inline]] inline bool keyOf(Value key, std::string_view& name) {
  if (const char* const colon = key.tokens->line.data() + key.tokens->starts[key.token + 1];
      !key.tokens->hasNumbers && colon[-1] == '"') {
    name = {key.start() + 1, std::size_t(colon - key.start()) - 2};
    return true;
  }
  const std::size_t length = plainLengthOf(key);
  if (length == std::string_view::npos) return false;
  name = {key.start() + 1, length};
  return true;
}

// A text that holds an escape, written out without it.
[[gnu::noinline]] bool readEscapedText(Value value, JsonLeaf& leaf) {
  const char* const start = value.start() + 1;
  std::uint8_t* const into = value.tokens->unescaped;
  std::uint8_t* const end = value.tokens->parser->parse_string(reinterpret_cast<const std::uint8_t*>(start), into);
  if (end == nullptr) return false;
  value.tokens->unescaped = end;
  leaf = JsonLeaf::ofText({reinterpret_cast<const char*>(into), std::size_t(end - into)});
  return true;
}

// A text: its bytes as they stand where it holds no escape, with no copy, else written out without its escapes.
[[gnu::always_inline]] inline bool readText(Value value, JsonLeaf& leaf) {
  if (const std::size_t length = plainLengthOf(value); length != std::string_view::npos) {
    leaf = JsonLeaf::ofText({value.start() + 1, length});
    return true;
  }
  return readEscapedText(value, leaf);
}

// A number as the whole parse takes it: a whole one that fits as it stands, any other as the nearest double. One too
// large for either, too small, or a negative zero, is left to the whole parse.
[[gnu::noinline]] bool readNumber(Value value, JsonLeaf& leaf) {
  const char* const start = value.start();
  const char* const digits = start + (*start == '-');
  const char* end = digits;
  std::uint64_t magnitude = 0;  // Taken at once where it has too few digits to overflow, as a count has.
  for (; isDigit(*end); ++end) magnitude = magnitude * 10 + std::uint64_t(*end - '0');
  if (*end != '.' && *end != 'e' && *end != 'E') {
    if (constexpr std::ptrdiff_t kSafeDigits = 18; end > digits && end - digits <= kSafeDigits) {
      if (magnitude == 0 && *start == '-') return false;
      leaf = JsonLeaf::ofInteger(*start == '-' ? -std::int64_t(magnitude) : std::int64_t(magnitude));
      return true;
    }
    std::int64_t whole = 0;
    if (const auto read = std::from_chars(start, end, whole); read.ec == std::errc() && read.ptr == end) {
      if (whole == 0 && *start == '-') return false;
      leaf = JsonLeaf::ofInteger(whole);
      return true;
    }
    std::uint64_t large = 0;
    if (const auto read = std::from_chars(start, end, large); read.ec == std::errc() && read.ptr == end) {
      leaf = JsonLeaf::ofNumber(double(large));
      return true;
    }
    return false;
  }
  while (isDigit(*end) || *end == '.' || *end == 'e' || *end == 'E' || *end == '+' || *end == '-') ++end;
  double number = 0;
  const auto read = std::from_chars(start, end, number);
  if (read.ec != std::errc() || read.ptr != end) return false;
  leaf = JsonLeaf::ofNumber(number);
  return true;
}

// A scalar as it stands; a list or an object is only noted, and a text that is not taken only known to be one.
[[gnu::always_inline]] inline bool readLeaf(Value value, JsonLeaf& leaf, bool takesText = true) {
  switch (value.first()) {
    case '"':
      if (takesText) return readText(value, leaf);
      leaf = JsonLeaf::ofKind(JsonLeaf::Kind::text);
      return true;
    case 't': leaf = JsonLeaf::ofBoolean(true); return true;
    case 'f': leaf = JsonLeaf::ofBoolean(false); return true;
    case 'n': leaf = JsonLeaf::ofKind(JsonLeaf::Kind::null); return true;
    case '{': leaf = JsonLeaf::ofKind(JsonLeaf::Kind::object); return true;
    case '[': leaf = JsonLeaf::ofKind(JsonLeaf::Kind::array); return true;
    default: return readNumber(value, leaf);
  }
}

// Of a long text, only as much as tells how it begins: its first bytes, the whole text where it is shorter, kept in
// `room`. An escape of a character by its number ends the shortcut, and the whole text is read.
bool readTextHead(Value value, JsonLeaf& leaf, std::span<char> room) {
  std::size_t length = 0;
  for (const char* at = value.start() + 1; length < room.size() && *at != '"'; ++at) {
    if (*at != '\\') {
      room[length++] = *at;
      continue;
    }
    constexpr std::string_view kEscaped = "\"\\/bfnrt";
    constexpr std::string_view kStandsFor = "\"\\/\b\f\n\r\t";
    const std::size_t escape = kEscaped.find(*++at);
    if (escape == kEscaped.npos) return readText(value, leaf);
    room[length++] = kStandsFor[escape];
  }
  leaf = JsonLeaf::ofText({room.data(), length});
  return true;
}

// The first of repeated keys counts.
bool readFirst(Value value, JsonLeaf& leaf) { return leaf.exists() || readLeaf(value, leaf); }

// After a value of a list or an object, where the reader walked into it or else past it: past the comma that follows
// and to the next item's first token, or past the list's or object's `closing` and to 0. False where neither follows.
[[gnu::always_inline]] inline bool walkOnFrom(LineTokens& tokens, std::uint32_t value, char closing,
                                              std::uint32_t& next) {
  if (tokens.next == value && !skipValue(tokens)) return false;
  const char after = tokens.at(tokens.next++);
  next = after == ',' ? tokens.next : 0;
  return after == ',' || after == closing;
}

// Walks into a list or an object, to its first item; true where it has none, and is walked past.
bool walkInto(LineTokens& tokens, Value container, char closing) {
  tokens.next = container.token + 1;
  if (tokens.at(tokens.next) != closing) return false;
  ++tokens.next;
  return true;
}

// Calls `member` with the key and value of each member of an object, in order, and walks on past the object. A value
// that `member` does not walk into is walked past.
template <class Member>
bool forEachMemberOf(Value object, Member member) {
  LineTokens& tokens = *object.tokens;
  if (walkInto(tokens, object, '}')) return true;
  for (std::uint32_t next = tokens.next; next != 0;) {
    if (tokens.at(next) != '"' || tokens.at(next + 1) != ':') return false;
    std::string_view name;
    TAVI_READ(keyOf({&tokens, next}, name));
    tokens.next = next + 2;
    TAVI_READ(member(name, Value{&tokens, next + 2}));
    TAVI_READ(walkOnFrom(tokens, next + 2, '}', next));
  }
  return true;
}

// As `forEachMemberOf`, where the value is an object; else only notes its kind in `leaf`.
template <class Member>
bool forEachMember(Value value, JsonLeaf& leaf, Member member) {
  if (leaf.exists()) return true;
  TAVI_READ(readLeaf(value, leaf, false));
  return !leaf.isObject() || forEachMemberOf(value, member);
}

template <class Item>
bool forEachItem(Value array, Item item) {
  LineTokens& tokens = *array.tokens;
  if (walkInto(tokens, array, ']')) return true;
  for (std::uint32_t next = tokens.next; next != 0;) {
    tokens.next = next;
    TAVI_READ(item(Value{&tokens, next}));
    TAVI_READ(walkOnFrom(tokens, next, ']', next));
  }
  return true;
}

// Reads the one member of that name, skipping the others.
bool readMemberOf(Value value, JsonLeaf& object, std::string_view name, JsonLeaf& leaf) {
  return forEachMember(
      value, object, [&](std::string_view key, Value member) { return key == name ? readFirst(member, leaf) : true; });
}

bool readCounts(std::string_view key, Value value, ClaudeUsageMembers& counts) {
  if (key == "input_tokens") return readFirst(value, counts.input);
  if (key == "output_tokens") return readFirst(value, counts.output);
  if (key == "cache_read_input_tokens") return readFirst(value, counts.cacheRead);
  if (key == "cache_creation_input_tokens") return readFirst(value, counts.cacheCreationTotal);
  return true;
}

bool readUsage(Value value, ClaudeLineMembers& line) {
  JsonLeaf cacheCreation, iterations;
  return forEachMember(value, line.usage, [&](std::string_view key, Value member) -> bool {
    if (key == "cache_creation") {
      return forEachMember(member, cacheCreation, [&](std::string_view inner, Value count) {
        if (inner == "ephemeral_5m_input_tokens") return readFirst(count, line.fiveMinutes);
        if (inner == "ephemeral_1h_input_tokens") return readFirst(count, line.oneHour);
        return true;
      });
    }
    if (key == "iterations" && !iterations.exists()) {
      TAVI_READ(readLeaf(member, iterations, false));
      if (!iterations.isArray()) return true;
      return forEachItem(member, [&](Value item) {
        ClaudeLineMembers::Iteration& iteration = line.iterations.emplace_back();
        JsonLeaf kind;
        return forEachMember(item, kind, [&](std::string_view inner, Value field) {
          if (inner == "type") return readFirst(field, iteration.type);
          if (inner == "model") return readFirst(field, iteration.model);
          return readCounts(inner, field, iteration.counts);
        });
      });
    }
    return readCounts(key, member, line.counts);
  });
}

bool readBlocks(Value value, ClaudeLineMembers& line, bool takesText) {
  return forEachItem(value, [&](Value item) {
    ClaudeLineMembers::Block& block = line.blocks.emplace_back();
    JsonLeaf kind;
    return forEachMember(item, kind, [&](std::string_view key, Value member) -> bool {
      if (key == "type") return readFirst(member, block.type);
      if (key == "is_error") return readFirst(member, block.isError);
      if (key == "name") return readFirst(member, block.name);
      if (key == "id") return readFirst(member, block.id);
      // A long text is taken only where a prompt may be in it.
      if (key == "text" && takesText) return readFirst(member, block.text);
      if (key == "input" && (!block.name.exists() || block.name == kClaudeDispatchTool)) {
        JsonLeaf input;
        return readMemberOf(member, input, "prompt", block.prompt);
      }
      return true;
    });
  });
}

bool readMessage(Value value, ClaudeLineMembers& line, JsonLeaf& message) {
  // The texts are a prompt's only on a user's line.
  const bool takesText = !line.type.exists() || line.type == "user";
  JsonLeaf content;
  return forEachMember(value, message, [&](std::string_view key, Value member) -> bool {
    if (key == "id") return readFirst(member, line.id);
    if (key == "model") return readFirst(member, line.model);
    if (key == "stop_reason") return readFirst(member, line.stopReason);
    if (key == "usage") return readUsage(member, line);
    if (key != "content" || content.exists()) return true;
    TAVI_READ(readLeaf(member, content, takesText));
    line.content = content;
    return content.isArray() ? readBlocks(member, line, takesText) : true;
  });
}

// What a look for a line's end found of the backslashes in `[from, to)`, the bytes from where it started up to the
// break, for the read that follows it.
struct Looked {
  const char* from = nullptr;
  const char* to = nullptr;
  bool isPlain = false;  // Whether `hasPlainFollowers` holds of those bytes.
};

#pragma clang attribute pop
#pragma clang attribute push(__attribute__((target("avx2,bmi,pclmul,lzcnt,avx512f,avx512bw"))), apply_to = function)

// The look for a line's end of `VectorReader::lineBreakFrom`, with what it notes of the backslashes in `looked`, 64
// bytes at a time in AVX-512's masks: the backslashes not followed by a byte that stands as it is are found in one
// compare of the bytes after them, under the backslashes' mask. Within the line, 128 bytes are looked at for a line
// feed or a carriage return only where one of them is below 14, as in an agent's lines only those that end one are.
std::size_t lineBreakIn64s(std::string_view padded, std::size_t from, Looked& looked) {
  looked = {};
  const std::size_t first = from;
  // Each is the byte of its low half in a table, where no other byte of that half finds itself; a byte of 128 or more
  // finds 0 there.
  constexpr char kNone = char(0xFF);
  const __m512i breakTable = _mm512_broadcast_i32x4(_mm_setr_epi8(
      kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, '\n', kNone, kNone, '\r', kNone, kNone));
  // Those that stand for themselves after a backslash and are found in one look, as in `standsEscaped`.
  const __m512i standTable = _mm512_broadcast_i32x4(_mm_setr_epi8(kNone, kNone, '"', kNone, 't', kNone, 'f', kNone,
                                                                  kNone, kNone, kNone, kNone, '\\', kNone, 'n', '/'));
  const auto load = [&](std::size_t at) { return _mm512_loadu_si512(padded.data() + at); };
  // Of the 64 bytes `bytes` at `at`, the backslashes not followed by one of those bytes. The 64 after each are looked
  // at too.
  const auto unplain = [&](std::size_t at, __m512i bytes) -> std::uint64_t {
    const __mmask64 backslashes = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\\'));
    const __m512i next = load(at + 1);
    return _mm512_mask_cmpneq_epi8_mask(backslashes, _mm512_shuffle_epi8(standTable, next), next);
  };
  const auto mayBreak = [](__m512i bytes) -> std::uint64_t {
    return _mm512_cmplt_epu8_mask(bytes, _mm512_set1_epi8(14));
  };
  const auto breaks = [&](__m512i bytes) -> std::uint64_t {
    return _mm512_cmpeq_epi8_mask(_mm512_shuffle_epi8(breakTable, bytes), bytes);
  };
  // Those of the blocks that lie wholly after `from` and before the break.
  std::uint64_t unplainBefore = 0;
  // Of the block at `at`, with its backslashes, where `found` holds the break. As there, only the backslashes before
  // the break count, and only a line feed is noted.
  const auto breakAt = [&](std::size_t at, std::uint64_t found, std::uint64_t blockUnplain) {
    const std::size_t lineBreak = std::size_t(__builtin_ctzll(found));
    const bool isPlain = unplainBefore == 0 && (blockUnplain & ((std::uint64_t(1) << lineBreak) - 1)) == 0;
    if (padded[at + lineBreak] == '\n') {
      looked = {.from = padded.data() + first, .to = padded.data() + at + lineBreak, .isPlain = isPlain};
    }
    return at + lineBreak;
  };
  // Within the line, 128 bytes at a time.
  for (; from + 128 <= padded.size(); from += 128) {
    const __m512i low = load(from), high = load(from + 64);
    const std::uint64_t lowUnplain = unplain(from, low), highUnplain = unplain(from + 64, high);
    if ((mayBreak(low) | mayBreak(high)) != 0) {
      if (const std::uint64_t found = breaks(low); found != 0) return breakAt(from, found, lowUnplain);
      unplainBefore |= lowUnplain;
      if (const std::uint64_t found = breaks(high); found != 0) return breakAt(from + 64, found, highUnplain);
    }
    unplainBefore |= lowUnplain | highUnplain;
  }
  // Then 64 at a time, of which those past the end are not looked at. A block that runs past the end with no break
  // before it is the last, so each block taken whole lies before the end.
  for (; from < padded.size(); from += 64) {
    const __m512i bytes = load(from);
    const std::uint64_t blockUnplain = unplain(from, bytes);
    std::uint64_t found = breaks(bytes);
    if (padded.size() - from < 64) found &= (std::uint64_t(1) << (padded.size() - from)) - 1;
    if (found != 0) return breakAt(from, found, blockUnplain);
    unplainBefore |= blockUnplain;
  }
  return std::string_view::npos;
}

#pragma clang attribute pop
#pragma clang attribute push(__attribute__((target("avx2,bmi,pclmul,lzcnt"))), apply_to = function)

// The kernels of the parser's first pass that this CPU runs, of AVX-512 and of AVX2, the widest first. The rest of the
// reader needs AVX2 with either, and its look for a line's end the AVX-512 that each CPU that runs the first has; each
// finds the same tokens.
std::vector<const simdjson::implementation*> firstPassKernels() {
  std::vector<const simdjson::implementation*> found;
  for (const char* const name : {"icelake", "haswell"}) {
    const simdjson::implementation* const kernels = simdjson::get_available_implementations()[name];
    if (kernels && kernels->supported_by_runtime_system()) found.push_back(kernels);
  }
  return found;
}

class VectorReader final : public OnDemandReader {
 public:
  // Made and dropped in those instructions.
  explicit VectorReader(const simdjson::implementation& kernels) : isWide_(kernels.name() == "icelake") {
    static_cast<void>(kernels.create_dom_parser_implementation(0, simdjson::DEFAULT_MAX_DEPTH, parser_));
  }
  ~VectorReader() override {}

  bool read(std::string_view padded, ClaudeLineMembers& line) override {
    line.clear();
    JsonLeaf message, origin, compactMetadata;
    return readLine(padded, [&](std::string_view key, Value value) -> bool {
      switch (key.size() > 0 ? key[0] : 0) {
        case 'a':
          if (key == "agentId") return readFirst(value, line.agentId);
          break;
        case 'c':
          if (key == "cwd") return readFirst(value, line.cwd);
          if (key == "compactMetadata") return readMemberOf(value, compactMetadata, "trigger", line.compactTrigger);
          break;
        case 'e':
          if (key == "entrypoint") return readFirst(value, line.entrypoint);
          break;
        case 'i':
          if (key == "isMeta") return readFirst(value, line.isMeta);
          if (key == "isSidechain") return readFirst(value, line.isSidechain);
          if (key == "isCompactSummary") return readFirst(value, line.isCompactSummary);
          if (key == "interruptedByShutdown") return readFirst(value, line.interruptedByShutdown);
          break;
        case 'm':
          if (key == "message") return readMessage(value, line, message);
          break;
        case 'o':
          if (key == "origin") return readMemberOf(value, origin, "kind", line.originKind);
          break;
        case 'r':
          if (key == "requestId") return readFirst(value, line.requestId);
          break;
        case 's':
          if (key == "sessionId") return readFirst(value, line.sessionId);
          if (key == "subtype") return readFirst(value, line.subtype);
          break;
        case 't':
          if (key == "type") return readFirst(value, line.type);
          if (key == "timestamp") return readFirst(value, line.timestamp);
          if (key == "toolUseResult") return readMemberOf(value, line.toolUseResult, "userModified", line.userModified);
          break;
        case 'u':
          if (key == "uuid") return readFirst(value, line.uuid);
          break;
        default: break;
      }
      return true;
    });
  }

  std::size_t lineBreakFrom(std::string_view padded, std::size_t from) override {
    if (isWide_) return lineBreakIn64s(padded, from, looked_);
    looked_ = {};
    const std::size_t first = from;
    // Each is the byte of its low half in a table, where no other byte of that half finds itself; a byte of 128 or more
    // finds 0 there.
    constexpr char kNone = char(0xFF);
    const __m256i table = _mm256_setr_epi8(kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, '\n',
                                           kNone, kNone, '\r', kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
                                           kNone, kNone, kNone, kNone, '\n', kNone, kNone, '\r', kNone, kNone);
    const auto load = [&](std::size_t at) {
      return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(padded.data() + at));
    };
    const auto breaks = [&](__m256i bytes) { return _mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, bytes), bytes); };
    const auto unplain = [&](std::size_t at, __m256i bytes) { return unplainFollowers(padded.data() + at, bytes); };
    const auto any = [](__m256i a, __m256i b) {
      const __m256i either = _mm256_or_si256(a, b);
      return !_mm256_testz_si256(either, either);
    };
    const auto bitsOf = [](__m256i low, __m256i high) {
      return std::uint64_t(std::uint32_t(_mm256_movemask_epi8(low))) |
             std::uint64_t(std::uint32_t(_mm256_movemask_epi8(high))) << 32;
    };
    // On the same loads, the backslashes not followed by a byte that stands as it is, of the blocks that lie wholly
    // after `from` and before the break.
    __m256i unplainBefore = _mm256_setzero_si256();
    // Within the line, 128 bytes at a time, to the 64 that hold the first.
    for (; from + 128 <= padded.size(); from += 128) {
      const __m256i bytes[] = {load(from), load(from + 32), load(from + 64), load(from + 96)};
      const __m256i low = _mm256_or_si256(breaks(bytes[0]), breaks(bytes[1]));
      const __m256i lowUnplain = _mm256_or_si256(unplain(from, bytes[0]), unplain(from + 32, bytes[1]));
      if (!any(low, _mm256_or_si256(breaks(bytes[2]), breaks(bytes[3])))) {
        const __m256i highUnplain = _mm256_or_si256(unplain(from + 64, bytes[2]), unplain(from + 96, bytes[3]));
        unplainBefore = _mm256_or_si256(unplainBefore, _mm256_or_si256(lowUnplain, highUnplain));
        continue;
      }
      if (!any(low, low)) {
        unplainBefore = _mm256_or_si256(unplainBefore, lowUnplain);
        from += 64;
      }
      break;
    }
    // Then 64 at a time, of which those past the end are not looked at. A block that runs past the end with no break
    // before it is the last, so each block taken whole lies before the end.
    for (; from < padded.size(); from += 64) {
      const __m256i lowBytes = load(from), highBytes = load(from + 32);
      const __m256i low = breaks(lowBytes), high = breaks(highBytes);
      const __m256i lowUnplain = unplain(from, lowBytes), highUnplain = unplain(from + 32, highBytes);
      if (!any(low, high)) {
        unplainBefore = _mm256_or_si256(unplainBefore, _mm256_or_si256(lowUnplain, highUnplain));
        continue;
      }
      std::uint64_t found = bitsOf(low, high);
      if (padded.size() - from < 64) found &= (std::uint64_t(1) << (padded.size() - from)) - 1;
      if (found == 0) continue;
      const std::size_t lineBreak = std::size_t(__builtin_ctzll(found));
      // Of the break's block, only the backslashes before the break count, so that nothing past it does. The last of
      // those bytes is followed by the break itself, which stands for nothing after a backslash: a line that ends in
      // one is not found plain here, and is left to the exact look.
      const bool isPlain = _mm256_testz_si256(unplainBefore, unplainBefore) &&
                           (bitsOf(lowUnplain, highUnplain) & ((std::uint64_t(1) << lineBreak) - 1)) == 0;
      // Only a line feed is noted: after a carriage return the scan looks on for the line feed, and where none follows,
      // reads the line once its bytes have moved.
      if (padded[from + lineBreak] == '\n') {
        looked_ = {.from = padded.data() + first, .to = padded.data() + from + lineBreak, .isPlain = isPlain};
      }
      return from + lineBreak;
    }
    return std::string_view::npos;
  }

  bool read(std::string_view padded, CodexLineMembers& line) override {
    line = {};
    return readLine(padded, [&](std::string_view key, Value value) -> bool {
      if (key == "type") return readFirst(value, line.type);
      if (key == "timestamp") return readFirst(value, line.timestamp);
      if (key != "payload") return true;
      // A thread's meta is read whole, as is a payload met before the type that tells how to read it.
      if (!line.payload.exists() && (!line.type.exists() || line.type == "session_meta")) {
        return false;
      }
      return forEachMember(value, line.payload,
                           [&](std::string_view name, Value member) { return readPayloadMember(name, member, line); });
    });
  }

 private:
  static bool readPayloadMember(std::string_view key, Value value, CodexLineMembers& line) {
    if (key == "type") return readFirst(value, line.payloadType);
    if (key == "name") return readFirst(value, line.name);
    if (key == "role") return readFirst(value, line.role);
    if (key == "kind") return readFirst(value, line.kind);
    if (key == "success") return readFirst(value, line.success);
    if (key == "cwd") return readFirst(value, line.cwd);
    if (key == "model") return readFirst(value, line.model);
    if (key == "model_context_window") return readFirst(value, line.contextWindow);
    if (key == "duration_ms") return readFirst(value, line.durationMs);
    if (key == "output") {
      // Its text is read only where it may tell a failure.
      if (line.output.exists()) return true;
      const bool takesText = !line.payloadType.exists() || line.payloadType.text().value_or("").ends_with("output");
      TAVI_READ(readLeaf(value, line.output, false));
      if (line.output.text() && takesText) return readTextHead(value, line.output, line.outputHead);
      if (!line.output.isObject()) return true;
      return forEachMemberOf(value, [&](std::string_view name, Value member) {
        if (name == "success") return readFirst(member, line.outputSuccess);
        if (name != "content" || line.outputContent.exists()) return true;
        TAVI_READ(readLeaf(member, line.outputContent, false));
        return !line.outputContent.text() || readTextHead(member, line.outputContent, line.contentHead);
      });
    }
    if (key == "info") {
      JsonLeaf last;
      return forEachMember(value, line.info, [&](std::string_view name, Value member) -> bool {
        if (name == "last_token_usage") return readMemberOf(member, last, "input_tokens", line.lastInput);
        if (name == "model_context_window") return readFirst(member, line.infoContextWindow);
        if (name != "total_token_usage") return true;
        return forEachMember(member, line.totals, [&](std::string_view count, Value total) {
          if (count == "input_tokens") return readFirst(total, line.totalInput);
          if (count == "output_tokens") return readFirst(total, line.totalOutput);
          if (count == "cached_input_tokens") return readFirst(total, line.totalCachedInput);
          return true;
        });
      });
    }
    return true;
  }

  // Visits each member of the line, which must be one object and nothing after it.
  template <class Member>
  bool readLine(std::string_view padded, Member member) {
    // A line that the scan hands over is followed by the line break or the space trimmed off it; any other is read
    // whole.
    if (const char after = padded.data()[padded.size()];
        after != ' ' && after != '\0' && (after < '\t' || after > '\r')) {
      return false;
    }
    if (padded.size() > parser_->capacity() && parser_->set_capacity(padded.size()) != simdjson::SUCCESS) return false;
    if (parser_->stage1(reinterpret_cast<const std::uint8_t*>(padded.data()), padded.size(),
                        simdjson::stage1_mode::regular) != simdjson::SUCCESS) {
      return false;
    }
    const std::uint32_t count = parser_->n_structural_indexes;
    std::uint32_t* const starts = parser_->structural_indexes.get();
    // A walk reads no further than a token past the first past the last.
    starts[count] = starts[count + 1] = starts[count + 2] = std::uint32_t(padded.size());
    if (unescapedRoom_ < padded.size()) {
      unescaped_ = std::make_unique<std::uint8_t[]>(padded.size() + simdjson::SIMDJSON_PADDING);
      unescapedRoom_ = padded.size();
    }
    bool hasNumbers = true;
    if (!hasPlainEscapes(padded, followersOf(padded), hasNumbers)) return false;
    LineTokens tokens{.line = padded,
                      .starts = starts,
                      .count = count,
                      .parser = parser_.get(),
                      .unescaped = unescaped_.get(),
                      .hasNumbers = hasNumbers};
    const Value root{&tokens, 0};
    return root.first() == '{' && forEachMemberOf(root, member) && tokens.next == count;
  }

  // What that look tells of the line, for one read. A line that the scan hands over lies within those bytes, trimmed.
  // Within them, each of its bytes but the last is followed by the same byte as in the line, so where those bytes are
  // plain so is the line, but where it ends in a backslash. Where they are not, nor is the line where it holds each
  // of their backslashes, as a trimmed line does: only white space and a byte order mark are trimmed off. Of a line not
  // within them, nothing is known.
  Followers followersOf(std::string_view line) {
    const Looked looked = std::exchange(looked_, {});
    const std::less<const char*> before;
    const char* const start = line.data();
    const char* const end = start + line.size();
    if (line.empty() || before(start, looked.from) || before(looked.to, end)) return Followers::unknown;
    if (looked.isPlain) return line.back() == '\\' ? Followers::notPlain : Followers::plain;
    const auto holdsBackslash = [](const char* from, const char* to) {
      return from != to && std::memchr(from, '\\', std::size_t(to - from)) != nullptr;
    };
    return holdsBackslash(looked.from, start) || holdsBackslash(end, looked.to) ? Followers::unknown
                                                                                : Followers::notPlain;
  }

  std::unique_ptr<dom_parser_implementation> parser_;  // Of its first pass alone.
  std::unique_ptr<std::uint8_t[]> unescaped_;
  std::size_t unescapedRoom_ = 0;
  Looked looked_;
  bool isWide_;  // Whether the kernels are AVX-512's, whose masks the look for a line's end then takes.
};

#undef TAVI_READ

}  // namespace

std::unique_ptr<OnDemandReader> OnDemandReader::forThisCpu() {
  static const std::vector<const simdjson::implementation*> kernels = firstPassKernels();
  return kernels.empty() ? nullptr : std::make_unique<VectorReader>(*kernels.front());
}

std::vector<std::unique_ptr<OnDemandReader>> OnDemandReader::eachForThisCpu() {
  std::vector<std::unique_ptr<OnDemandReader>> readers;
  for (const simdjson::implementation* const kernels : firstPassKernels()) {
    readers.push_back(std::make_unique<VectorReader>(*kernels));
  }
  return readers;
}

}  // namespace tavi

#pragma clang attribute pop
