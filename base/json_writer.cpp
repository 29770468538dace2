#include <simdjson.h>

#include <charconv>
#include <cmath>

#include "base/json.h"
#include "base/json_items.h"

namespace tavi {
namespace {

// The escape of an ASCII unit that may not stand as itself in a string, as the writer gives it.
void appendEscape(QByteArray& out, char unit) {
  switch (unit) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\b': out += "\\b"; break;
    case '\f': out += "\\f"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default: out += "\\u00" + QByteArray(1, unit).toHex();
  }
}

class JsonWriter {
 public:
  explicit JsonWriter(int indent) : indent_(indent) {}

  void write(const Json& value) {
    switch (value.type()) {
      using enum Json::Type;
      case absent:
      case null: out_ += "null"; break;
      case boolean: out_ += value.isTrue() ? "true" : "false"; break;
      case integer: writeInteger(value.require<std::int64_t>()); break;
      case real: writeReal(value.require<double>()); break;
      case string: writeString(value.require<QString>()); break;
      case array: writeAll('[', value.items(), ']'); break;
      case object: writeAll('{', value.members(), '}'); break;
    }
  }

  QByteArray take() { return std::move(out_); }

  // The member `key` of the outermost object is written as a list of these texts.
  void spliceItems(const QString& key, std::span<const QByteArray> items) {
    splicedKey_ = &key;
    splicedItems_ = items;
    qsizetype size = 4096;
    for (const QByteArray& item : items) size += item.size() + 1;
    out_.reserve(size);
  }

 private:
  void write(const JsonObject::Member& member) {
    writeString(member.key);
    out_ += indent_ > 0 ? ": " : ":";
    if (depth_ == 1 && splicedKey_ && member.key == *splicedKey_) return writeSpliced();
    write(member.value);
  }

  void writeSpliced() {
    out_ += '[';
    for (const QByteArray& item : splicedItems_) {
      if (&item != splicedItems_.data()) out_ += ',';
      out_ += item;
    }
    out_ += ']';
  }

  void writeInteger(std::int64_t number) {
    char digits[24];
    out_.append(digits, std::to_chars(std::begin(digits), std::end(digits), number).ptr - digits);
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
    if (indent_ > 0) out_.append('\n').append(depth_ * indent_, ' ');
  }

  void writeReal(double number) { out_ += std::isfinite(number) ? formatDouble(number).toLatin1() : "null"; }

  // ASCII that needs no escape is copied a run at a time, and only the rest is converted.
  void writeString(QStringView text) {
    out_ += '"';
    const char16_t* run = text.utf16();
    const char16_t* const end = run + text.size();
    const auto appendRun = [&](const char16_t* upTo) {
      const qsizetype length = upTo - run;
      const qsizetype start = out_.size();
      out_.resize(start + length);
      std::copy(run, upTo, out_.data() + start);
    };
    for (const char16_t* at = run; at != end; ++at) {
      const char16_t unit = *at;
      if (unit >= 0x20 && unit < 0x80 && unit != '"' && unit != '\\') continue;
      appendRun(at);
      if (unit >= 0x80) {
        const char16_t* const wide = std::find_if(at, end, [](char16_t next) { return next < 0x80; });
        out_ += QStringView(at, wide).toUtf8();
        run = wide;
        at = wide - 1;
        continue;
      }
      run = at + 1;
      appendEscape(out_, char(unit));
    }
    appendRun(end);
    out_ += '"';
  }

  const int indent_;
  qsizetype depth_ = 0;
  QByteArray out_;
  const QString* splicedKey_ = nullptr;
  std::span<const QByteArray> splicedItems_;
};

}  // namespace

void appendJsonString(QByteArray& out, QByteArrayView utf8) {
  // Text that is not UTF-8 reads with replacements, as a QString would hold it.
  if (!simdjson::validate_utf8(utf8.data(), std::size_t(utf8.size()))) {
    out += Json(QString::fromUtf8(utf8)).dump();
    return;
  }
  out.reserve(out.size() + utf8.size() + utf8.size() / 8 + 2);
  out += '"';
  const char* run = utf8.data();
  const char* const end = run + utf8.size();
  for (const char* at = run; at != end; ++at) {
    const auto unit = static_cast<unsigned char>(*at);
    if (unit >= 0x20 && unit != '"' && unit != '\\') continue;
    out.append(run, at - run);
    appendEscape(out, char(unit));
    run = at + 1;
  }
  out.append(run, end - run);
  out += '"';
}

QByteArray Json::dump(int indent) const {
  JsonWriter writer(indent);
  writer.write(*this);
  return writer.take();
}

QByteArray dumpWithItems(const JsonObject& object, const QString& key, std::span<const QByteArray> items) {
  JsonWriter writer(0);
  writer.spliceItems(key, items);
  writer.write(Json(object));
  return writer.take();
}

}  // namespace tavi
