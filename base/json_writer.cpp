#include <cmath>

#include "base/json.h"

namespace tavi {
namespace {

class JsonWriter {
 public:
  explicit JsonWriter(int indent) : indent_(indent) {}

  void write(const Json& value) {
    switch (value.type()) {
      using enum Json::Type;
      case absent:
      case null: out_ += "null"; break;
      case boolean: out_ += value.isTrue() ? "true" : "false"; break;
      case integer: out_ += QByteArray::number(qint64(value.require<std::int64_t>())); break;
      case real: writeReal(value.require<double>()); break;
      case string: writeString(value.require<QString>()); break;
      case array: writeAll('[', value.items(), ']'); break;
      case object: writeAll('{', value.members(), '}'); break;
    }
  }

  QByteArray take() { return std::move(out_); }

 private:
  void write(const JsonObject::Member& member) {
    writeString(member.key);
    out_ += indent_ > 0 ? ": " : ":";
    write(member.value);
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

  // Bytes that need no escape are copied a run at a time.
  void writeString(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    out_ += '"';
    const char* run = utf8.constData();
    const char* const end = run + utf8.size();
    for (const char* at = run; at != end; ++at) {
      const auto byte = static_cast<unsigned char>(*at);
      if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
      out_.append(run, at - run);
      run = at + 1;
      switch (byte) {
        case '"': out_ += "\\\""; break;
        case '\\': out_ += "\\\\"; break;
        case '\b': out_ += "\\b"; break;
        case '\f': out_ += "\\f"; break;
        case '\n': out_ += "\\n"; break;
        case '\r': out_ += "\\r"; break;
        case '\t': out_ += "\\t"; break;
        default: out_ += "\\u00" + QByteArray(1, char(byte)).toHex();
      }
    }
    out_.append(run, end - run);
    out_ += '"';
  }

  const int indent_;
  qsizetype depth_ = 0;
  QByteArray out_;
};

}  // namespace

QByteArray Json::dump(int indent) const {
  JsonWriter writer(indent);
  writer.write(*this);
  return writer.take();
}

}  // namespace tavi
