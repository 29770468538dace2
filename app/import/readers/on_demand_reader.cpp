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

// Of the 64 bytes from `start`, those equal to any of `bytes`, as bits.
std::uint64_t bytesOf(const char* start, std::string_view bytes) {
  const auto half = [&](const char* from) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    __m256i found = _mm256_setzero_si256();
    for (const char byte : bytes) found = _mm256_or_si256(found, _mm256_cmpeq_epi8(block, _mm256_set1_epi8(byte)));
    return std::uint64_t(std::uint32_t(_mm256_movemask_epi8(found)));
  };
  return half(start) | half(start + 32) << 32;
}

bool isHexDigit(char digit) {
  return (digit >= '0' && digit <= '9') || (digit >= 'a' && digit <= 'f') || (digit >= 'A' && digit <= 'F');
}

// Whether each escape of a text that starts at `start` is one that the whole parse takes as it stands, without
// unescaping it. An escape of a number that may be a surrogate is left to the whole parse, which mends one that is
// alone. The text is looked at 64 bytes at a time, which the padding after a line allows, and the escaped bytes of
// each found as the parser finds them, with no branch for each escape.
error_code checkEscapes(const char* start) {
  constexpr std::uint64_t kEvenBits = 0x5555555555555555;
  std::uint64_t carried = 0;  // Whether the first byte of the block is escaped by the last of the block before.
  for (const char* block = start;; block += 64) {
    std::uint64_t backslashes = bytesOf(block, "\\");
    const std::uint64_t quotes = bytesOf(block, "\"");
    if ((backslashes | carried) == 0) {
      if (quotes != 0) return SUCCESS;
      continue;
    }
    // A run of backslashes escapes every other one and the byte after it, wherever the run starts.
    backslashes &= ~carried;
    const std::uint64_t followsBackslash = backslashes << 1 | carried;
    const std::uint64_t oddStarts = backslashes & ~kEvenBits & ~followsBackslash;
    std::uint64_t evenStarts = 0;
    carried = __builtin_add_overflow(oddStarts, backslashes, &evenStarts) ? 1 : 0;
    const std::uint64_t escaped = (kEvenBits ^ (evenStarts << 1)) & followsBackslash;

    const std::uint64_t ends = quotes & ~escaped;
    const std::uint64_t inText = escaped & (ends != 0 ? (ends & -ends) - 1 : ~std::uint64_t(0));
    if ((inText & ~bytesOf(block, "\"\\/bfnrtu")) != 0) return simdjson::STRING_ERROR;
    for (std::uint64_t numbers = inText & bytesOf(block, "u"); numbers != 0; numbers &= numbers - 1) {
      const char* const digits = block + __builtin_ctzll(numbers) + 1;
      if (!isHexDigit(digits[0]) || !isHexDigit(digits[1]) || !isHexDigit(digits[2]) || !isHexDigit(digits[3]) ||
          digits[0] == 'd' || digits[0] == 'D') {
        return simdjson::STRING_ERROR;
      }
    }
    if (ends != 0) return SUCCESS;
  }
}

// Reads a value through, as the whole parse would, where no member of it is taken: the on-demand parser skips such a
// value by its brackets alone, which would let a line through that is not JSON. A key with an escape, or a value
// nested far deeper than any agent writes, sends the line to the whole parse.
error_code checkValue(ondemand::value value, int depth = 0) {
  constexpr int kDeepest = 64;
  ondemand::json_type type;
  TAVI_READ(value.type().get(type));
  switch (type) {
    case ondemand::json_type::object: {
      if (depth == kDeepest) return simdjson::DEPTH_ERROR;
      ondemand::object object;
      TAVI_READ(value.get_object().get(object));
      for (auto field : object) {
        TAVI_READ(field.error());
        if (plainLength(field.value_unsafe().key().raw()) == std::string_view::npos) return simdjson::STRING_ERROR;
        ondemand::value member;
        TAVI_READ(field.value().get(member));
        TAVI_READ(checkValue(member, depth + 1));
      }
      return SUCCESS;
    }
    case ondemand::json_type::array: {
      if (depth == kDeepest) return simdjson::DEPTH_ERROR;
      ondemand::array array;
      TAVI_READ(value.get_array().get(array));
      for (auto entry : array) {
        ondemand::value item;
        TAVI_READ(std::move(entry).get(item));
        TAVI_READ(checkValue(item, depth + 1));
      }
      return SUCCESS;
    }
    case ondemand::json_type::string: {
      // Taken, as the parser would skip a text followed by a colon as though it were a key, but not unescaped.
      ondemand::raw_json_string text;
      TAVI_READ(value.get_raw_json_string().get(text));
      return checkEscapes(text.raw());
    }
    case ondemand::json_type::number: return value.get_number().error();
    case ondemand::json_type::boolean: return value.get_bool().error();
    case ondemand::json_type::null: {
      bool isNull = false;
      TAVI_READ(value.is_null().get(isNull));
      return isNull ? SUCCESS : simdjson::N_ATOM_ERROR;
    }
  }
  return SUCCESS;
}

// Calls `read` with a member's value, then reads through the value where `read` left it as it was (a member not taken,
// a text taken as it stands or only in part, a list or an object only noted).
template <class Read>
error_code readThrough(ondemand::value value, Read read) {
  const char* const start = value.raw_json_token().data();
  TAVI_READ(read(value));
  const char* now = nullptr;
  TAVI_READ(value.current_location().get(now));
  return now == start ? checkValue(value) : SUCCESS;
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

// A scalar as it stands; a list or an object is only noted, and read through once its member is done, as is a text
// that is not taken.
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
    TAVI_READ(readThrough(value, [&](ondemand::value read) { return member(key, read); }));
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
    TAVI_READ(readThrough(current, item));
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
        TAVI_READ(readThrough(member, [&](ondemand::value read) -> error_code {
          if (name == "success") return readFirst(read, line.outputSuccess);
          if (name != "content" || line.outputContent.exists()) return SUCCESS;
          TAVI_READ(readLeaf(read, line.outputContent, false));
          return line.outputContent.text() ? readTextHead(read, line.outputContent, line.contentHead) : SUCCESS;
        }));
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
    if (parser_.iterate(padded.data(), padded.size(), padded.size() + simdjson::SIMDJSON_PADDING).get(document)) {
      return false;
    }
    ondemand::object object;
    if (document.get_object().get(object)) return false;
    for (auto field : object) {
      std::string_view key;
      ondemand::value value;
      if (keyOf(field, key) || field.value().get(value) ||
          readThrough(value, [&](ondemand::value read) { return member(key, read); })) {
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
