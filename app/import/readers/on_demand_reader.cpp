// simdjson's on-demand parser is built in the instructions that the compiler is allowed: here, those of the CPUs of
// the last decade, which are asked for at run time before any of it runs. A member of an object is a pair, whose
// constructors are built in them too, before anything else includes them; the file has no precompiled header.
#pragma clang attribute push(__attribute__((target("avx2,bmi,pclmul,lzcnt"))), apply_to = function)
#include <utility>
#pragma clang attribute pop

#pragma clang attribute push(__attribute__((target("avx2,bmi,pclmul,lzcnt"))), apply_to = function)
#define SIMDJSON_BUILTIN_IMPLEMENTATION haswell
#include <simdjson.h>
#pragma clang attribute pop

#include "app/import/readers/line_members.h"

#pragma clang attribute push(__attribute__((target("avx2,bmi,pclmul,lzcnt"))), apply_to = function)

namespace tavi {
namespace {

namespace ondemand = simdjson::ondemand;
using simdjson::error_code;
using simdjson::SUCCESS;

#define TAVI_READ(expression) \
  if (const error_code error_ = (expression); error_ != SUCCESS) return error_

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
  constexpr std::string_view kEnds = " \t\n\r,:[]{}";
  return kEnds.find(byte) != kEnds.npos;
}

// Of 64 bytes of a line, the backslashes, the bytes that cannot follow one (any but one of `"\/bfnrtu`), and the u's,
// as bits. Each byte is found by the halves of its value in two tables.
struct EscapeBytes {
  std::uint64_t backslashes = 0;
  std::uint64_t unescapable = 0;
  std::uint64_t numbers = 0;
};

EscapeBytes escapeBytesOf(const char* start) {
  // Of each half, the classes of the escapes whose bytes have it: `"` and `/`, the backslash, `b`, `f` and `n`, `r`
  // and `t`, `u`.
  const __m256i lows = _mm256_setr_epi8(0, 0, 0x0D, 0, 0x08, 0x10, 0x04, 0, 0, 0, 0, 0, 0x02, 0, 0x04, 0x01, 0, 0, 0x0D,
                                        0, 0x08, 0x10, 0x04, 0, 0, 0, 0, 0, 0x02, 0, 0x04, 0x01);
  const __m256i highs = _mm256_setr_epi8(0, 0, 0x01, 0, 0, 0x02, 0x04, 0x18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0,
                                         0x02, 0x04, 0x18, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  EscapeBytes found;
  for (const int half : {0, 32}) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(start + half));
    const __m256i low = _mm256_shuffle_epi8(lows, _mm256_and_si256(block, nibble));
    const __m256i high = _mm256_shuffle_epi8(highs, _mm256_and_si256(_mm256_srli_epi16(block, 4), nibble));
    const __m256i classes = _mm256_and_si256(low, high);
    const auto bits = [](__m256i bytes) { return std::uint64_t(std::uint32_t(_mm256_movemask_epi8(bytes))); };
    found.backslashes |= bits(_mm256_cmpeq_epi8(block, _mm256_set1_epi8('\\'))) << half;
    found.unescapable |= bits(_mm256_cmpeq_epi8(classes, _mm256_setzero_si256())) << half;
    found.numbers |= bits(_mm256_slli_epi16(classes, 3)) << half;  // The class of the u's, to the bytes' top bits.
  }
  return found;
}

// Whether each escape of the line is one that the whole parse takes as it stands, without unescaping it. Outside its
// texts a line has no backslash that is JSON, so the line is looked at whole, 64 bytes at a time, which the padding
// after it allows, and the escaped bytes of each block found as the parser finds them, with no branch for each
// escape. An escape of a number that may be a surrogate is left to the whole parse, which mends one that is alone.
bool hasPlainEscapes(std::string_view line) {
  constexpr std::uint64_t kEvenBits = 0x5555555555555555;
  std::uint64_t carried = 0;  // Whether the first byte of the block is escaped by the last of the block before.
  std::uint64_t wrong = 0;
  for (std::size_t offset = 0; offset < line.size(); offset += 64) {
    const char* const block = line.data() + offset;
    const std::uint64_t inLine =
        line.size() - offset >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << (line.size() - offset)) - 1;
    const EscapeBytes bytes = escapeBytesOf(block);
    // A run of backslashes escapes every other one and the byte after it, wherever the run starts.
    const std::uint64_t backslashes = bytes.backslashes & inLine & ~carried;
    const std::uint64_t followsBackslash = backslashes << 1 | carried;
    const std::uint64_t oddStarts = backslashes & ~kEvenBits & ~followsBackslash;
    std::uint64_t evenStarts = 0;
    carried = __builtin_add_overflow(oddStarts, backslashes, &evenStarts) ? 1 : 0;
    const std::uint64_t escaped = (kEvenBits ^ (evenStarts << 1)) & followsBackslash;
    wrong |= escaped & (~inLine | bytes.unescapable);
    for (std::uint64_t numbers = escaped & bytes.numbers; numbers != 0; numbers &= numbers - 1) {
      const std::size_t at = offset + std::size_t(__builtin_ctzll(numbers)) + 1;
      if (at + 4 > line.size()) return false;
      const char* const digits = line.data() + at;
      if (!isHexDigit(digits[0]) || !isHexDigit(digits[1]) || !isHexDigit(digits[2]) || !isHexDigit(digits[3]) ||
          digits[0] == 'd' || digits[0] == 'D') {
        return false;
      }
    }
  }
  return (wrong | carried) == 0;  // A backslash at the end escapes nothing.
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

// simdjson keeps the tokens that its first pass over a line finds in its parser, which does not show them: they are
// reached through an explicit instantiation, which C++ lets name a member that is not public.
using ParserImplementation = std::unique_ptr<simdjson::internal::dom_parser_implementation>;
const ParserImplementation& implementationOf(const ondemand::parser& parser);
template <ParserImplementation ondemand::parser::* member>
struct ImplementationOf {
  friend const ParserImplementation& implementationOf(const ondemand::parser& parser) { return parser.*member; }
};
template struct ImplementationOf<&ondemand::parser::implementation>;

// Whether a line whose tokens the parser's first pass found, and so whose text is UTF-8 with every text closed and
// free of control bytes, is JSON throughout, as the whole parse would find it: the on-demand parser skips what is not
// taken by its brackets alone. The tokens are walked once, each scalar looked at where it starts and the escapes
// of the texts all at once. A value nested far deeper than any agent writes sends the line to the whole parse.
bool isJsonThroughout(std::string_view line, const ondemand::parser& parser) {
  constexpr int kDeepest = 64;
  const simdjson::internal::dom_parser_implementation& found = *implementationOf(parser);
  const std::uint32_t* const tokens = found.structural_indexes.get();
  const std::uint32_t count = found.n_structural_indexes;
  const char* const end = line.data() + line.size();
  std::uint64_t arrays = 0;  // Of the open lists and objects, those that are lists, the innermost lowest.
  int depth = 0;
  std::uint32_t next = 0;
  const auto take = [&] { return next < count ? line[tokens[next++]] : '\0'; };
  const auto peek = [&] { return next < count ? line[tokens[next]] : '\0'; };
  // Where a value is due.
  for (;;) {
    const char value = take();
    switch (value) {
      case '{':
      case '[':
        if (depth == kDeepest) return false;
        ++depth;
        arrays = arrays << 1 | (value == '[');
        if (peek() == (value == '[' ? ']' : '}')) {
          ++next;
          --depth;
          arrays >>= 1;
          break;
        }
        if (value == '[') continue;
        if (take() != '"' || take() != ':') return false;
        continue;
      case '"': break;
      case '\0': return false;
      default:
        if (!isPlainScalar(line.data() + tokens[next - 1], end)) return false;
        break;
    }
    // Where a value has ended: a comma and the next, or the end of its list or object, or of the line.
    for (;;) {
      if (depth == 0) return next == count && hasPlainEscapes(line);
      const char after = take();
      if (after == ',') break;
      if (after != ((arrays & 1) != 0 ? ']' : '}')) return false;
      --depth;
      arrays >>= 1;
    }
    if ((arrays & 1) == 0 && (take() != '"' || take() != ':')) return false;
  }
}

// A key as it stands in the line, which is what it says where it holds no escape; a line with one that does is read
// whole.
error_code keyOf(simdjson::simdjson_result<ondemand::field>& field, std::string_view& key) {
  TAVI_READ(field.error());
  const char* const start = field.value_unsafe().key().raw();
  const std::size_t length = plainLength(start);
  if (length == std::string_view::npos) return simdjson::STRING_ERROR;
  key = {start, length};
  return SUCCESS;
}

// A scalar as it stands; a list or an object is only noted, and a text that is not taken only known to be one. What is
// not taken the parser skips, the line being known to be JSON throughout.
error_code readLeaf(ondemand::value value, JsonLeaf& leaf, bool takesText = true) {
  ondemand::json_type type;
  TAVI_READ(value.type().get(type));
  switch (type) {
    case ondemand::json_type::string: {
      if (!takesText) {
        leaf = JsonLeaf::ofKind(JsonLeaf::Kind::text);
        break;
      }
      // A text without an escape is its bytes as they stand, with no copy.
      const char* const start = value.raw_json_token().data() + 1;
      if (const std::size_t length = plainLength(start); length != std::string_view::npos) {
        leaf = JsonLeaf::ofText({start, length});
        break;
      }
      std::string_view text;
      TAVI_READ(value.get_string().get(text));
      leaf = JsonLeaf::ofText(text);
      break;
    }
    case ondemand::json_type::number: {
      ondemand::number number;
      TAVI_READ(value.get_number().get(number));
      if (number.is_int64()) {
        leaf = JsonLeaf::ofInteger(number.get_int64());
      } else {
        leaf = JsonLeaf::ofNumber(number.as_double());
      }
      break;
    }
    case ondemand::json_type::boolean: {
      bool boolean = false;
      TAVI_READ(value.get_bool().get(boolean));
      leaf = JsonLeaf::ofBoolean(boolean);
      break;
    }
    case ondemand::json_type::null: {
      bool isNull = false;
      TAVI_READ(value.is_null().get(isNull));
      if (!isNull) return simdjson::N_ATOM_ERROR;
      leaf = JsonLeaf::ofKind(JsonLeaf::Kind::null);
      break;
    }
    case ondemand::json_type::object: leaf = JsonLeaf::ofKind(JsonLeaf::Kind::object); break;
    case ondemand::json_type::array: leaf = JsonLeaf::ofKind(JsonLeaf::Kind::array); break;
  }
  return SUCCESS;
}

// Of a long text, only as much as tells how it begins: its first bytes, the whole text where it is shorter, kept in
// `room`. An escape of a character by its number ends the shortcut, and the whole text is read.
error_code readTextHead(ondemand::value value, JsonLeaf& leaf, std::span<char> room) {
  const std::string_view token = value.raw_json_token();  // Not yet taken, so that it may still be.
  std::size_t length = 0;
  for (const char* at = token.data() + 1; length < room.size() && *at != '"'; ++at) {
    if (*at != '\\') {
      room[length++] = *at;
      continue;
    }
    constexpr std::string_view kEscaped = "\"\\/bfnrt";
    constexpr std::string_view kStandsFor = "\"\\/\b\f\n\r\t";
    const std::size_t escape = kEscaped.find(*++at);
    if (escape == kEscaped.npos) {
      std::string_view text;
      TAVI_READ(value.get_string().get(text));
      leaf = JsonLeaf::ofText(text);
      return SUCCESS;
    }
    room[length++] = kStandsFor[escape];
  }
  leaf = JsonLeaf::ofText({room.data(), length});
  return SUCCESS;
}

// The first of repeated keys counts.
error_code readFirst(ondemand::value value, JsonLeaf& leaf) { return leaf.exists() ? SUCCESS : readLeaf(value, leaf); }

// Calls `member` with the key and value of each member of an object, in order, where the value is one; else only
// notes its kind in `leaf`. A member that is not read is skipped.
template <class Member>
error_code forEachMember(ondemand::value value, JsonLeaf& leaf, Member member) {
  if (leaf.exists()) return SUCCESS;
  TAVI_READ(readLeaf(value, leaf, false));
  if (!leaf.isObject()) return SUCCESS;
  ondemand::object object;
  TAVI_READ(value.get_object().get(object));
  for (auto field : object) {
    std::string_view key;
    ondemand::value value;
    TAVI_READ(keyOf(field, key));
    TAVI_READ(field.value().get(value));
    TAVI_READ(member(key, value));
  }
  return SUCCESS;
}

template <class Item>
error_code forEachItem(ondemand::value value, Item item) {
  ondemand::array array;
  TAVI_READ(value.get_array().get(array));
  for (auto entry : array) {
    ondemand::value current;
    TAVI_READ(std::move(entry).get(current));
    TAVI_READ(item(current));
  }
  return SUCCESS;
}

// Reads the one member of that name, skipping the others.
error_code readMemberOf(ondemand::value value, JsonLeaf& object, std::string_view name, JsonLeaf& leaf) {
  return forEachMember(value, object, [&](std::string_view key, ondemand::value member) {
    return key == name ? readFirst(member, leaf) : SUCCESS;
  });
}

error_code readCounts(std::string_view key, ondemand::value value, ClaudeUsageMembers& counts) {
  if (key == "input_tokens") return readFirst(value, counts.input);
  if (key == "output_tokens") return readFirst(value, counts.output);
  if (key == "cache_read_input_tokens") return readFirst(value, counts.cacheRead);
  if (key == "cache_creation_input_tokens") return readFirst(value, counts.cacheCreationTotal);
  return SUCCESS;
}

error_code readUsage(ondemand::value value, ClaudeLineMembers& line) {
  JsonLeaf cacheCreation, iterations;
  return forEachMember(value, line.usage, [&](std::string_view key, ondemand::value member) -> error_code {
    if (key == "cache_creation") {
      return forEachMember(member, cacheCreation, [&](std::string_view inner, ondemand::value count) {
        if (inner == "ephemeral_5m_input_tokens") return readFirst(count, line.fiveMinutes);
        if (inner == "ephemeral_1h_input_tokens") return readFirst(count, line.oneHour);
        return SUCCESS;
      });
    }
    if (key == "iterations" && !iterations.exists()) {
      TAVI_READ(readLeaf(member, iterations, false));
      if (!iterations.isArray()) return SUCCESS;
      return forEachItem(member, [&](ondemand::value item) {
        ClaudeLineMembers::Iteration& iteration = line.iterations.emplace_back();
        JsonLeaf kind;
        return forEachMember(item, kind, [&](std::string_view inner, ondemand::value field) {
          if (inner == "type") return readFirst(field, iteration.type);
          if (inner == "model") return readFirst(field, iteration.model);
          return readCounts(inner, field, iteration.counts);
        });
      });
    }
    return readCounts(key, member, line.counts);
  });
}

error_code readBlocks(ondemand::value value, ClaudeLineMembers& line, bool takesText) {
  return forEachItem(value, [&](ondemand::value item) {
    ClaudeLineMembers::Block& block = line.blocks.emplace_back();
    JsonLeaf kind;
    return forEachMember(item, kind, [&](std::string_view key, ondemand::value member) -> error_code {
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
      return SUCCESS;
    });
  });
}

error_code readMessage(ondemand::value value, ClaudeLineMembers& line, JsonLeaf& message) {
  // The texts are a prompt's only on a user's line.
  const bool takesText = !line.type.exists() || line.type == "user";
  JsonLeaf content;
  return forEachMember(value, message, [&](std::string_view key, ondemand::value member) -> error_code {
    if (key == "id") return readFirst(member, line.id);
    if (key == "model") return readFirst(member, line.model);
    if (key == "stop_reason") return readFirst(member, line.stopReason);
    if (key == "usage") return readUsage(member, line);
    if (key != "content" || content.exists()) return SUCCESS;
    TAVI_READ(readLeaf(member, content, takesText));
    line.content = content;
    return content.isArray() ? readBlocks(member, line, takesText) : SUCCESS;
  });
}

class HaswellReader final : public OnDemandReader {
 public:
  // Made and dropped in those instructions.
  HaswellReader() {}
  ~HaswellReader() override {}

  bool read(std::string_view padded, ClaudeLineMembers& line) override {
    line.clear();
    JsonLeaf message, origin, compactMetadata;
    return readLine(padded, [&](std::string_view key, ondemand::value value) -> error_code {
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
      return SUCCESS;
    });
  }

  bool read(std::string_view padded, CodexLineMembers& line) override {
    line = {};
    return readLine(padded, [&](std::string_view key, ondemand::value value) -> error_code {
      if (key == "type") return readFirst(value, line.type);
      if (key == "timestamp") return readFirst(value, line.timestamp);
      if (key != "payload") return SUCCESS;
      // A thread's meta is read whole, as is a payload met before the type that tells how to read it.
      if (!line.payload.exists() && (!line.type.exists() || line.type == "session_meta")) {
        return simdjson::INCORRECT_TYPE;
      }
      return forEachMember(value, line.payload, [&](std::string_view name, ondemand::value member) {
        return readPayloadMember(name, member, line);
      });
    });
  }

 private:
  static error_code readPayloadMember(std::string_view key, ondemand::value value, CodexLineMembers& line) {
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
      if (line.output.exists()) return SUCCESS;
      const bool takesText = !line.payloadType.exists() || line.payloadType.text().value_or("").ends_with("output");
      TAVI_READ(readLeaf(value, line.output, false));
      if (line.output.text() && takesText) return readTextHead(value, line.output, line.outputHead);
      if (!line.output.isObject()) return SUCCESS;
      ondemand::object object;
      TAVI_READ(value.get_object().get(object));
      for (auto field : object) {
        std::string_view name;
        ondemand::value member;
        TAVI_READ(keyOf(field, name));
        TAVI_READ(field.value().get(member));
        if (name == "success") {
          TAVI_READ(readFirst(member, line.outputSuccess));
        } else if (name == "content" && !line.outputContent.exists()) {
          TAVI_READ(readLeaf(member, line.outputContent, false));
          if (line.outputContent.text()) TAVI_READ(readTextHead(member, line.outputContent, line.contentHead));
        }
      }
      return SUCCESS;
    }
    if (key == "info") {
      JsonLeaf last;
      return forEachMember(value, line.info, [&](std::string_view name, ondemand::value member) -> error_code {
        if (name == "last_token_usage") return readMemberOf(member, last, "input_tokens", line.lastInput);
        if (name == "model_context_window") return readFirst(member, line.infoContextWindow);
        if (name != "total_token_usage") return SUCCESS;
        return forEachMember(member, line.totals, [&](std::string_view count, ondemand::value total) {
          if (count == "input_tokens") return readFirst(total, line.totalInput);
          if (count == "output_tokens") return readFirst(total, line.totalOutput);
          if (count == "cached_input_tokens") return readFirst(total, line.totalCachedInput);
          return SUCCESS;
        });
      });
    }
    return SUCCESS;
  }

  // Visits each member of the line, which must be one object and nothing after it.
  template <class Member>
  bool readLine(std::string_view padded, Member member) {
    ondemand::document document;
    if (parser_.iterate(padded.data(), padded.size(), padded.size() + simdjson::SIMDJSON_PADDING).get(document) ||
        !isJsonThroughout(padded, parser_)) {
      return false;
    }
    ondemand::object object;
    if (document.get_object().get(object)) return false;
    for (auto field : object) {
      std::string_view key;
      ondemand::value value;
      if (keyOf(field, key) || field.value().get(value) || member(key, value)) {
        return false;
      }
    }
    // Nothing may follow the object: once it is read, the document's text runs to the next token.
    std::string_view whole;
    return !document.raw_json().get(whole) && whole.data() + whole.size() == padded.data() + padded.size();
  }

  ondemand::parser parser_;
};

#undef TAVI_READ

}  // namespace

std::unique_ptr<OnDemandReader> OnDemandReader::forThisCpu() {
  static const bool hasKernels = [] {
    const simdjson::implementation* const haswell = simdjson::get_available_implementations()["haswell"];
    return haswell && haswell->supported_by_runtime_system();
  }();
  return hasKernels ? std::make_unique<HaswellReader>() : nullptr;
}

}  // namespace tavi

#pragma clang attribute pop
