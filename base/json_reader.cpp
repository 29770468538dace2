#include <simdjson.h>

#include <QHash>

#include <charconv>

#include "base/json.h"
#include "base/json_items.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr std::size_t kMaxDepth = 512;
constexpr std::size_t kEscapeLength = 6;  // \uXXXX

// The code unit of the \u escape at `at`, if there is one.
std::optional<char16_t> escapedUnit(std::string_view json, std::size_t at) {
  if (json.size() < at + kEscapeLength || json.substr(at, 2) != "\\u") return std::nullopt;
  std::uint16_t unit = 0;
  const char* const end = json.data() + at + kEscapeLength;
  if (std::from_chars(json.data() + at + 2, end, unit, 16).ptr != end) return std::nullopt;
  return unit;
}

bool startsNumber(char byte) { return byte == '-' || (byte >= '0' && byte <= '9'); }

// The number that starts at `at`: where it ends, and whether it is an integer too large for 64 bits.
struct DigitRun {
  std::size_t end = 0;
  bool isLargeInteger = false;
};

DigitRun digitRunAt(std::string_view json, std::size_t at) {
  const bool isNegative = json[at] == '-';
  const std::size_t first = isNegative ? at + 1 : at;
  std::size_t end = first;
  while (end < json.size() && json[end] >= '0' && json[end] <= '9') ++end;
  const std::string_view digits = json.substr(first, end - first);
  const bool isInteger = end == json.size() || (json[end] != '.' && json[end] != 'e' && json[end] != 'E');
  const std::string_view largest = isNegative ? "9223372036854775808" : "18446744073709551615";
  const bool isTooLarge = digits.size() > largest.size() || (digits.size() == largest.size() && digits > largest);
  const std::size_t whole = json.find_first_not_of("0123456789.eE+-", end);
  return {whole == std::string_view::npos ? json.size() : whole,
          isInteger && !digits.empty() && digits[0] != '0' && isTooLarge};
}

// Whether a number that the parser refused is an integer too large for 64 bits, rather than a malformed one.
bool holdsLargeInteger(std::string_view json) {
  bool inString = false;
  for (std::size_t at = 0; at < json.size(); ++at) {
    const char byte = json[at];
    if (inString) {
      if (byte == '\\')
        ++at;
      else if (byte == '"')
        inString = false;
      continue;
    }
    if (byte == '"') {
      inString = true;
      continue;
    }
    if (!startsNumber(byte)) continue;
    const DigitRun run = digitRunAt(json, at);
    if (run.isLargeInteger) return true;
    at = run.end - 1;
  }
  return false;
}

bool isJsonSpace(char byte) { return byte == ' ' || byte == '\n' || byte == '\r' || byte == '\t'; }

// Where the string whose opening quote is before `at` ends, or npos when it does not.
std::size_t closingQuote(std::string_view utf8, std::size_t at) {
  while ((at = utf8.find_first_of("\"\\", at)) != std::string_view::npos && utf8[at] == '\\') at += 2;
  return at;
}

// Where the list item that starts at `at` ends: at the `,` or `]` that follows it outside strings and brackets, or at
// the end of `utf8` when there is neither. Whether the item itself is valid JSON is for its own parse to say.
std::size_t itemEnd(std::string_view utf8, std::size_t at) {
  std::size_t depth = 0;
  for (; at < utf8.size(); ++at) {
    const char byte = utf8[at];
    if (byte == '"') {
      at = closingQuote(utf8, at + 1);
      if (at == std::string_view::npos) break;
    } else if (byte == '[' || byte == '{') {
      ++depth;
    } else if (byte == ']' || byte == '}') {
      if (depth == 0 && byte == ']') return at;
      if (depth > 0) --depth;
    } else if (byte == ',' && depth == 0) {
      return at;
    }
  }
  return utf8.size();
}

}  // namespace

// Parses documents and copies them into Json values. Its buffers and the keys that it has met serve the next one too.
class JsonReader {
 public:
  // The element is good until the next call.
  simdjson::simdjson_result<simdjson::dom::element> parse(std::string_view utf8) {
    constexpr std::size_t kMostKeysKept = 1024;
    if (keys_.size() > kMostKeysKept) keys_.clear();
    if (utf8.empty()) return simdjson::EMPTY;
    if (utf8.size() > parser_.capacity()) {
      if (const auto error = parser_.allocate(utf8.size(), kMaxDepth)) return error;
    }
    return parser_.parse(utf8.data(), utf8.size());
  }

  Json read(simdjson::dom::element element) {
    using enum simdjson::dom::element_type;
    switch (element.type()) {
      case BOOL: return bool(element);
      case INT64: return std::int64_t(element);
      case UINT64:
      case DOUBLE: return double(element);
      case STRING: return fromUtf8(std::string_view(element));
      case ARRAY: return readArray(element);
      case OBJECT: return readObject(element);
      case NULL_VALUE: break;
    }
    return nullptr;
  }

 private:
  JsonArray readArray(simdjson::dom::array array) {
    JsonArray items;
    items.reserve(array.size());
    for (const auto element : array) items.push_back(read(element));
    return items;
  }

  // A repeated key keeps its first place and takes its last value.
  JsonObject readObject(simdjson::dom::object object) {
    constexpr std::size_t kLinearSearchLimit = 64;
    const bool indexed = object.size() > kLinearSearchLimit;
    QHash<const QChar*, std::size_t> places;
    JsonObject result;
    auto& members = result.members_;
    members.reserve(object.size());
    for (const auto [name, element] : object) {
      const QString key = sharedKey(name);
      const QChar* const identity = key.constData();
      std::size_t place = 0;
      if (indexed) {
        place = places.value(identity, members.size());
        places.insert(identity, place);
      } else {
        while (place < members.size() && members[place].key.constData() != identity) ++place;
      }
      if (place == members.size()) members.push_back({key, {}});
      members[place].value = read(element);
    }
    return result;
  }

  // Equal keys share one string, which saves an allocation a member and lets them compare by address.
  const QString& sharedKey(std::string_view name) {
    const auto known = keys_.find(name);
    return known != keys_.end() ? known->second : keys_.emplace(name, fromUtf8(name)).first->second;
  }

  struct KeyHash : std::hash<std::string_view> {
    using is_transparent = void;
  };

  simdjson::dom::parser parser_;
  std::unordered_map<std::string, QString, KeyHash, std::equal_to<>> keys_;
};

Result<Json> Json::parse(std::string_view utf8) { return parseStreaming(utf8, {}, {}); }

Result<Json> Json::parseStreaming(std::string_view utf8, std::string_view key,
                                  const std::function<void(const Json&)>& visit) {
  // For a small document, such as a database row, setting a reader up costs more than the reading.
  constexpr std::size_t kSmallDocument = 8192;
  thread_local JsonReader kept;
  std::optional<JsonReader> own;
  JsonReader& reader = !visit && utf8.size() <= kSmallDocument ? kept : own.emplace();

  simdjson::dom::element root;
  const auto error = reader.parse(utf8).get(root);
  if (error == simdjson::STRING_ERROR) {
    if (std::string copy(utf8); repairLoneSurrogates(copy)) return parseStreaming(copy, key, visit);
  }
  if (error == simdjson::NUMBER_ERROR && holdsLargeInteger(utf8))
    return Error{"Not valid JSON: an integer beyond 64 bits", kIntegerTooLarge};
  if (error) return Error{fmt("Not valid JSON: {}", simdjson::error_message(error))};
  if (!visit || !root.is_object()) return reader.read(root);

  JsonObject members;
  for (const auto [name, value] : simdjson::dom::object(root)) {
    const bool isStreamed = name == key && value.is_array();
    if (isStreamed) {
      for (const auto item : simdjson::dom::array(value)) visit(reader.read(item));
    }
    members.set(fromUtf8(name), isStreamed ? JsonArray() : reader.read(value));
  }
  return members;
}

Result<std::size_t> parseJsonItems(std::string_view utf8, const std::function<void(const Json&)>& visit) {
  std::size_t at = 0;
  const auto skipSpace = [&] {
    while (at < utf8.size() && isJsonSpace(utf8[at])) ++at;
  };
  skipSpace();
  if (at == utf8.size() || utf8[at] != '[') {
    if (const auto whole = Json::parse(utf8); !whole) return whole.error();
    return Error{"Not a JSON list"};
  }
  ++at;
  skipSpace();
  std::size_t count = 0;
  if (at < utf8.size() && utf8[at] == ']') {
    ++at;
  } else {
    while (true) {
      const std::size_t end = itemEnd(utf8, at);
      if (end == utf8.size()) return Error{"Not valid JSON: the list is cut short"};
      auto item = Json::parse(utf8.substr(at, end - at));
      if (!item) return item.error();
      visit(*item);
      ++count;
      at = end + 1;
      if (utf8[end] == ']') break;
    }
  }
  skipSpace();
  if (at != utf8.size()) return Error{"Not valid JSON: more after the list"};
  return count;
}

std::optional<LargeIntegerReading> readAroundLargeIntegers(std::string_view utf8) {
  struct Level {
    bool isObject = false;
    QString key;
    int index = 0;
  };
  std::vector<Level> levels;
  const auto path = [&] {
    QString text;
    for (const Level& level : levels) {
      if (!level.isObject)
        text += fmt("[{}]", level.index);
      else
        text += (text.isEmpty() ? "" : ".") + level.key;
    }
    return text;
  };

  LargeIntegerReading reading;
  std::string readable;
  std::size_t copied = 0;
  bool isKeyNext = false;
  for (std::size_t at = 0; at < utf8.size(); ++at) {
    const char byte = utf8[at];
    if (byte == '{' || byte == '[') {
      levels.push_back({.isObject = byte == '{'});
      isKeyNext = byte == '{';
    } else if (byte == '}' || byte == ']') {
      if (!levels.empty()) levels.pop_back();
      isKeyNext = false;
    } else if (byte == ',' && !levels.empty()) {
      isKeyNext = levels.back().isObject;
      if (!isKeyNext) ++levels.back().index;
    } else if (byte == '"') {
      const std::size_t end = closingQuote(utf8, at + 1);
      if (end == std::string_view::npos) return std::nullopt;
      if (std::exchange(isKeyNext, false) && !levels.empty())
        levels.back().key = fromUtf8(utf8.substr(at + 1, end - at - 1));
      at = end;
    } else if (startsNumber(byte)) {
      const DigitRun run = digitRunAt(utf8, at);
      if (run.isLargeInteger) {
        reading.paths << path();
        readable.append(utf8.substr(copied, at - copied)).append("null");
        copied = run.end;
      }
      at = run.end - 1;
    }
  }
  if (reading.paths.isEmpty()) return std::nullopt;
  readable.append(utf8.substr(copied));
  auto document = Json::parse(readable);
  if (!document) return std::nullopt;
  reading.document = *std::move(document);
  return reading;
}

Result<Json> Json::parse(const QByteArray& utf8) { return parse(bytesOf(utf8)); }

Result<Json> Json::parse(const QString& text) { return parse(text.toUtf8()); }

bool repairLoneSurrogates(std::string& json) {
  bool repaired = false;
  for (std::size_t at = json.find('\\'); at != std::string::npos; at = json.find('\\', at + 2)) {
    const auto unit = escapedUnit(json, at);
    if (!unit || !QChar::isSurrogate(*unit)) continue;
    if (QChar::isHighSurrogate(*unit) && QChar::isLowSurrogate(escapedUnit(json, at + kEscapeLength).value_or(0))) {
      at += kEscapeLength;
    } else {
      json.replace(at + 2, 4, "fffd");
      repaired = true;
    }
  }
  return repaired;
}

}  // namespace tavi
