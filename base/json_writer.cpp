#include "base/json_writer.h"

#include <simdjson.h>

#include <array>
#include <charconv>
#include <cmath>

#include "base/json_items.h"

namespace tavi {
namespace {

// The escape of an ASCII unit that may not stand as itself in a string, as the writer gives it.
template <class Bytes>
void appendEscape(Bytes& out, char unit) {
  const auto add = [&](std::string_view text) { out.append(text.data(), text.size()); };
  switch (unit) {
    case '"': add("\\\""); break;
    case '\\': add("\\\\"); break;
    case '\b': add("\\b"); break;
    case '\f': add("\\f"); break;
    case '\n': add("\\n"); break;
    case '\r': add("\\r"); break;
    case '\t': add("\\t"); break;
    default: {
      constexpr char kHex[] = "0123456789abcdef";
      const char escape[] = {'\\', 'u', '0', '0', kHex[(unit >> 4) & 0xF], kHex[unit & 0xF]};
      out.append(escape, sizeof escape);
    }
  }
}

template <class Bytes>
void appendInteger(Bytes& out, std::int64_t number) {
  char digits[24];
  out.append(digits, std::to_chars(std::begin(digits), std::end(digits), number).ptr - digits);
}

template <class Bytes>
void appendReal(Bytes& out, double number) {
  if (!std::isfinite(number)) {
    out.append("null", 4);
    return;
  }
  const QByteArray text = formatDouble(number).toLatin1();
  out.append(text.data(), text.size());
}

// The escape of each byte in a JSON string and its length, none for a byte that stands as itself.
constexpr auto kEscapes = [] {
  std::array<std::array<char, 7>, 256> escapes{};
  for (int unit = 0; unit < 256; ++unit) {
    std::array<char, 7>& escape = escapes[std::size_t(unit)];
    const auto set = [&](std::string_view text) {
      std::ranges::copy(text, escape.begin() + 1);
      escape[0] = char(text.size());
    };
    constexpr char kHex[] = "0123456789abcdef";
    switch (unit) {
      case '"': set("\\\""); break;
      case '\\': set("\\\\"); break;
      case '\b': set("\\b"); break;
      case '\f': set("\\f"); break;
      case '\n': set("\\n"); break;
      case '\r': set("\\r"); break;
      case '\t': set("\\t"); break;
      default:
        if (unit < 0x20) {
          const char hex[] = {'\\', 'u', '0', '0', kHex[unit >> 4], kHex[unit & 0xF]};
          set({hex, sizeof hex});
        }
    }
  }
  return escapes;
}();

constexpr bool standsAsItself(char16_t unit) { return unit >= 0x20 && unit < 0x80 && unit != '"' && unit != '\\'; }

// A string of units that all stand as themselves, with its quotes, sized once.
template <class Bytes>
void appendPlainString(Bytes& out, const char16_t* begin, const char16_t* end) {
  if constexpr (requires { out.appendPlainString(begin, end); }) {
    out.appendPlainString(begin, end);
  } else {
    const auto start = out.size();
    out.resize(start + std::size_t(end - begin) + 2);
    char* to = out.data() + start;
    *to++ = '"';
    to = std::copy(begin, end, to);
    *to = '"';
  }
}

// Most strings are a key or a few words of plain ASCII, written at once. In the others, ASCII that needs no escape is
// copied a run at a time, and only the rest is converted.
template <class Bytes>
void appendString(Bytes& out, QStringView text) {
  const char16_t* run = text.utf16();
  const char16_t* const end = run + text.size();
  if (std::all_of(run, end, standsAsItself)) return appendPlainString(out, run, end);
  out.push_back('"');
  const auto appendRun = [&](const char16_t* upTo) {
    const auto length = upTo - run;
    const auto start = out.size();
    out.resize(start + length);
    std::copy(run, upTo, out.data() + start);
  };
  for (const char16_t* at = run; at != end; ++at) {
    const char16_t unit = *at;
    if (standsAsItself(unit)) continue;
    appendRun(at);
    if (unit >= 0x80) {
      const char16_t* const wide = std::find_if(at, end, [](char16_t next) { return next < 0x80; });
      const QByteArray utf8 = QStringView(at, wide).toUtf8();
      out.append(utf8.data(), utf8.size());
      run = wide;
      at = wide - 1;
      continue;
    }
    run = at + 1;
    appendEscape(out, char(unit));
  }
  appendRun(end);
  out.push_back('"');
}

// Takes what a writer appends and puts it into `out` as it reads inside a JSON string, each byte escaped as
// appendJsonString escapes it. The writer copies runs of ASCII that need no escape straight into the end of the text,
// and those need none here either.
class JsonStringSink {
 public:
  explicit JsonStringSink(std::string& out) : out_(out) {}

  std::size_t size() const { return out_.size(); }
  char* data() { return out_.data(); }
  void resize(std::size_t size) { out_.resize(size); }
  void reserve(std::size_t size) { out_.reserve(size); }

  void push_back(char unit) { put(unit); }
  JsonStringSink& operator+=(char unit) {
    put(unit);
    return *this;
  }
  JsonStringSink& operator+=(std::string_view text) {
    append(text.data(), text.size());
    return *this;
  }
  // Mostly a number, a bracket or a separator, which stand as they are.
  void append(const char* text, std::size_t size) {
    const auto needsEscape = [](char unit) { return kEscapes[static_cast<unsigned char>(unit)][0] != 0; };
    if (std::none_of(text, text + size, needsEscape)) {
      out_.append(text, size);
      return;
    }
    for (std::size_t at = 0; at < size; ++at) put(text[at]);
  }
  // A string whose units all stand as themselves in both, with its quotes escaped.
  void appendPlainString(const char16_t* begin, const char16_t* end) {
    const auto start = out_.size();
    out_.resize(start + std::size_t(end - begin) + 4);
    char* to = out_.data() + start;
    *to++ = '\\';
    *to++ = '"';
    to = std::copy(begin, end, to);
    *to++ = '\\';
    *to = '"';
  }
  // The indent of a line.
  void append(std::size_t count, char unit) {
    if (!kEscapes[static_cast<unsigned char>(unit)][0]) {
      out_.append(count, unit);
      return;
    }
    for (std::size_t at = 0; at < count; ++at) put(unit);
  }

 private:
  [[gnu::always_inline]] void put(char unit) {
    const std::array<char, 7>& escape = kEscapes[static_cast<unsigned char>(unit)];
    if (escape[0]) {
      out_.append(escape.data() + 1, std::size_t(escape[0]));
    } else {
      out_ += unit;
    }
  }

  std::string& out_;
};

// Writes a tree, compact or indented.
template <class Out>
class TreeWriter {
 public:
  TreeWriter(Out& out, int indent) : indent_(indent), out_(out) {}

  void write(const Json& value) {
    switch (value.type()) {
      using enum Json::Type;
      case absent:
      case null: out_ += "null"; break;
      case boolean: out_ += value.isTrue() ? "true" : "false"; break;
      case integer: appendInteger(out_, value.require<std::int64_t>()); break;
      case real: appendReal(out_, value.require<double>()); break;
      case string: appendString(out_, value.require<QString>()); break;
      case array: writeAll('[', value.items(), ']'); break;
      case object: writeAll('{', value.members(), '}'); break;
    }
  }

  // The member `key` of the outermost object is written as a list of these texts.
  void spliceItems(const QString& key, std::span<const QByteArray> items) {
    splicedKey_ = &key;
    splicedItems_ = items;
    qsizetype size = 4096;
    for (const QByteArray& item : items) size += item.size() + 1;
    out_.reserve(size);
  }

  // Where the texts went, once written.
  std::size_t splicedAt() const { return splicedAt_; }

 private:
  void write(const JsonObject::Member& member) {
    appendString(out_, member.key);
    out_ += indent_ > 0 ? ": " : ":";
    if (depth_ == 1 && splicedKey_ && member.key == *splicedKey_) return writeSpliced();
    write(member.value);
  }

  void writeSpliced() {
    out_ += '[';
    splicedAt_ = out_.size();
    for (const QByteArray& item : splicedItems_) {
      if (&item != splicedItems_.data()) out_ += ',';
      out_.append(item.data(), item.size());
    }
    out_ += ']';
  }

  void writeAll(char open, const auto& children, char close) {
    out_ += open;
    ++depth_;
    bool first = true;
    for (const auto& child : children) {
      if (!std::exchange(first, false)) out_ += ',';
      breakLine();
      write(child);
    }
    --depth_;
    if (!first) breakLine();
    out_ += close;
  }

  void breakLine() {
    if (indent_ > 0) {
      out_ += '\n';
      out_.append(depth_ * indent_, ' ');
    }
  }

  const int indent_;
  qsizetype depth_ = 0;
  Out& out_;
  const QString* splicedKey_ = nullptr;
  std::span<const QByteArray> splicedItems_;
  std::size_t splicedAt_ = 0;
};

}  // namespace

void appendJsonString(QByteArray& out, QByteArrayView utf8) {
  // Text that is not UTF-8 reads with replacements, as a QString would hold it.
  if (!simdjson::validate_utf8(utf8.data(), std::size_t(utf8.size()))) {
    out += Json(QString::fromUtf8(utf8)).dump();
    return;
  }
  // The string is sized once and written in one pass: a written document has a quote around every key and a break on
  // every line, too many to append one at a time.
  const auto* const begin = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* const end = begin + utf8.size();
  qsizetype size = 2;
  for (const unsigned char* at = begin; at != end; ++at) size += kEscapes[*at][0] ? kEscapes[*at][0] : 1;
  const qsizetype start = out.size();
  out.resize(start + size);
  char* to = out.data() + start;
  *to++ = '"';
  for (const unsigned char* at = begin; at != end; ++at) {
    const std::array<char, 7>& escape = kEscapes[*at];
    if (!escape[0]) {
      *to++ = char(*at);
      continue;
    }
    to = std::copy_n(escape.begin() + 1, escape[0], to);
  }
  *to = '"';
}

void appendDumpAsJsonString(std::string& out, const Json& value, int indent) {
  out += '"';
  JsonStringSink sink(out);
  TreeWriter(sink, indent).write(value);
  out += '"';
}

// Each is written into a std::string, which appends a byte at a time faster than a QByteArray, and copied once.
QByteArray Json::dump(int indent) const {
  std::string out;
  TreeWriter(out, indent).write(*this);
  return {out.data(), qsizetype(out.size())};
}

QByteArray dumpWithItems(const JsonObject& object, const QString& key, std::span<const QByteArray> items) {
  std::string out;
  TreeWriter writer(out, 0);
  writer.spliceItems(key, items);
  writer.write(Json(object));
  return {out.data(), qsizetype(out.size())};
}

std::pair<QByteArray, QByteArray> dumpAroundItems(const JsonObject& object, const QString& key) {
  std::string out;
  TreeWriter writer(out, 0);
  writer.spliceItems(key, {});
  writer.write(Json(object));
  const auto at = qsizetype(writer.splicedAt());
  return {QByteArray(out.data(), at), QByteArray(out.data() + at, qsizetype(out.size()) - at)};
}

// Most of what is written is a key or a number, each appended at once with its comma and quotes.
JsonWriter& JsonWriter::plainKey(std::string_view text) {
  char buffer[64];
  if (text.size() + 4 > sizeof buffer) {
    separate();
    (out_ += '"').append(text) += "\":";
  } else {
    char* end = buffer;
    if (afterItem_) *end++ = ',';
    *end++ = '"';
    end = std::copy(text.begin(), text.end(), end);
    *end++ = '"';
    *end++ = ':';
    out_.append(buffer, std::size_t(end - buffer));
  }
  afterItem_ = false;
  return *this;
}

JsonWriter& JsonWriter::key(QStringView text) {
  separate();
  appendString(out_, text);
  out_ += ':';
  afterItem_ = false;
  return *this;
}

JsonWriter& JsonWriter::key(std::int64_t number) {
  separate();
  out_ += '"';
  appendInteger(out_, number);
  out_ += "\":";
  afterItem_ = false;
  return *this;
}

JsonWriter& JsonWriter::integer(std::int64_t number) {
  char buffer[24];
  char* end = buffer;
  if (afterItem_) *end++ = ',';
  // Most are counts of a digit.
  if (number >= 0 && number < 10) {
    *end++ = char('0' + number);
  } else {
    end = std::to_chars(end, std::end(buffer), number).ptr;
  }
  out_.append(buffer, std::size_t(end - buffer));
  afterItem_ = true;
  return *this;
}

JsonWriter& JsonWriter::value(double number) {
  separate();
  appendReal(out_, number);
  afterItem_ = true;
  return *this;
}

JsonWriter& JsonWriter::value(QStringView text) {
  separate();
  appendString(out_, text);
  afterItem_ = true;
  return *this;
}

JsonWriter& JsonWriter::value(const char* utf8) { return value(QString::fromUtf8(utf8)); }
// ASCII that needs no escape.
JsonWriter& JsonWriter::plainText(QStringView text) {
  char buffer[64];
  if (text.size() + 3 > qsizetype(sizeof buffer)) return value(text);
  char* end = buffer;
  if (afterItem_) *end++ = ',';
  *end++ = '"';
  end = std::copy(text.utf16(), text.utf16() + text.size(), end);
  *end++ = '"';
  out_.append(buffer, std::size_t(end - buffer));
  afterItem_ = true;
  return *this;
}

JsonWriter& JsonWriter::value(DateTime at) { return plainText(at.toIso()); }
JsonWriter& JsonWriter::value(Date day) { return plainText(day.key()); }

}  // namespace tavi
