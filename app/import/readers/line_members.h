#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/date_time.h"

namespace tavi {

class JsonView;

// A value of a line as a reader takes it, however the line was read: a scalar as it stands, or of a larger value only
// its kind. As with a `JsonView`, whatever is missing or has another type reads as nothing. A text is good until the
// next line is read.
class JsonLeaf {
 public:
  enum class Kind : std::uint8_t { missing, null, boolean, integer, number, text, object, array };

  JsonLeaf() = default;
  static JsonLeaf of(JsonView value);
  static JsonLeaf ofKind(Kind kind) { return JsonLeaf(kind); }  // Of a text, one that was not taken.
  static JsonLeaf ofBoolean(bool value) {
    JsonLeaf leaf(Kind::boolean);
    leaf.boolean_ = value;
    return leaf;
  }
  static JsonLeaf ofInteger(std::int64_t value) {
    JsonLeaf leaf(Kind::integer);
    leaf.integer_ = value;
    return leaf;
  }
  static JsonLeaf ofNumber(double value) {
    JsonLeaf leaf(Kind::number);
    leaf.number_ = value;
    return leaf;
  }
  static JsonLeaf ofText(std::string_view value) {  // Of a line, which is far shorter than 4 GB.
    JsonLeaf leaf(Kind::text);
    leaf.text_ = value.data();
    leaf.size_ = std::uint32_t(value.size());
    return leaf;
  }

  bool exists() const { return kind_ != Kind::missing; }
  bool isNull() const { return kind_ <= Kind::null; }  // Null or missing.
  bool isObject() const { return kind_ == Kind::object; }
  bool isArray() const { return kind_ == Kind::array; }
  bool isTrue() const { return kind_ == Kind::boolean && boolean_; }
  bool operator==(std::string_view expected) const { return text() == expected; }

  std::optional<bool> boolean() const { return kind_ == Kind::boolean ? std::optional(boolean_) : std::nullopt; }
  std::optional<std::int64_t> integer() const {
    return kind_ == Kind::integer ? std::optional(integer_) : std::nullopt;
  }
  std::optional<double> number() const {
    if (kind_ == Kind::integer) return double(integer_);
    return kind_ == Kind::number ? std::optional(number_) : std::nullopt;
  }
  std::optional<std::string_view> text() const {
    return kind_ == Kind::text ? std::optional(std::string_view(text_, size_)) : std::nullopt;
  }
  std::optional<std::string_view> nonEmptyText() const { return *this == "" ? std::nullopt : text(); }
  std::optional<DateTime> isoTime() const {
    const auto iso = text();
    return iso ? DateTime::parse(*iso) : std::nullopt;
  }

 private:
  explicit JsonLeaf(Kind kind) : kind_(kind) {
    if (kind == Kind::text) text_ = "";
  }

  // A line holds hundreds of them, so each is small.
  union {
    std::int64_t integer_ = 0;
    double number_;
    const char* text_;
  };
  std::uint32_t size_ = 0;
  Kind kind_ = Kind::missing;
  bool boolean_ = false;
};
static_assert(sizeof(JsonLeaf) == 16);

// The tool with which an agent hands a prompt to a new session.
inline constexpr std::string_view kClaudeDispatchTool = "mcp__ccd_session__spawn_task";

// The counts of a usage object of a Claude Code reply, or of one of its iterations.
struct ClaudeUsageMembers {
  JsonLeaf input, output, cacheRead, cacheCreationTotal;
};

// What the Claude Code reader takes from a line, wherever each member lies in it. Of repeated keys the first counts.
struct ClaudeLineValues {
  JsonLeaf cwd, uuid, type, isMeta, subtype, agentId, sessionId, timestamp, requestId, entrypoint, isSidechain,
      toolUseResult, isCompactSummary, interruptedByShutdown;
  JsonLeaf originKind, compactTrigger, userModified;  // Of `origin`, `compactMetadata` and `toolUseResult`.
  // Of `message`.
  JsonLeaf id, model, stopReason, usage, content;  // The content's text, where it is one.
  // Of `usage`.
  ClaudeUsageMembers counts;
  JsonLeaf fiveMinutes, oneHour;  // Of its `cache_creation`.
};

struct ClaudeLineMembers : ClaudeLineValues {
  struct Block {
    JsonLeaf type, text, name, id, isError;
    JsonLeaf prompt;  // Of its `input`.
  };
  struct Iteration {
    JsonLeaf type, model;
    ClaudeUsageMembers counts;
  };

  std::vector<Block> blocks;          // Of the content, where it is a list.
  std::vector<Iteration> iterations;  // Of `usage`.

  // Keeps the lists' room.
  void clear() {
    static_cast<ClaudeLineValues&>(*this) = {};
    blocks.clear();
    iterations.clear();
  }
};

// What the Codex reader takes from a line other than a "session_meta" one, whose payload is read whole. The members
// of the payload are taken whatever its type, as each name means one thing. Not to be copied once read, as texts may
// lie in it.
struct CodexLineMembers {
  JsonLeaf type, timestamp, payload;
  // Of `payload`. Of a tool's output, whose text only tells its exit code, no more is taken than its first bytes.
  JsonLeaf payloadType, name, role, kind, success, output, cwd, model, contextWindow, durationMs;
  JsonLeaf outputSuccess, outputContent;             // Of `output`, where it is an object.
  std::array<char, 16> outputHead{}, contentHead{};  // Where those first bytes are kept.
  // Of `info`.
  JsonLeaf info, lastInput, infoContextWindow, totals, totalInput, totalOutput, totalCachedInput;
};

// Reads those members of a line from the tokens that the first pass of simdjson's parser finds, in the widest of its
// kernels that the CPU runs (of the CPUs of the last decade), and walks past the rest, in one walk of the tokens that
// finds the whole line to be JSON as it goes.
// Where the CPU has not got them, or a line holds anything the reader does not take at once (an escape that may be of
// a lone surrogate, a number too large, JSON that does not parse, a value that is not an object), a read gives false
// and the line is parsed whole instead.
class OnDemandReader {
 public:
  // The widest that this CPU runs; none on a CPU without AVX2.
  static std::unique_ptr<OnDemandReader> forThisCpu();
  // One of each width that this CPU runs, the widest first: each reads as the others do.
  static std::vector<std::unique_ptr<OnDemandReader>> eachForThisCpu();
  virtual ~OnDemandReader() = default;

  // `padded` is followed by the parser's padding, readable. A line whose next byte is not a space, a line break or 0,
  // as none is that the scan hands over, is left to the whole parse.
  virtual bool read(std::string_view padded, ClaudeLineMembers& into) = 0;
  virtual bool read(std::string_view padded, CodexLineMembers& into) = 0;

  // The first line feed or carriage return of `padded` at or after `from`, or npos: a line's end, and whether it may
  // be cut in two, found in one look at its bytes. On the way, what the next read needs to know of the backslashes of
  // a line within those bytes is noted for it, so the bytes must stay as they are until then.
  virtual std::size_t lineBreakFrom(std::string_view padded, std::size_t from) = 0;
};

}  // namespace tavi
