#pragma once

#include <string>

#include "base/json.h"

namespace tavi {

// Writes compact JSON text as it goes, byte for byte as `Json::dump` writes the tree of the same values in the same
// order, without building the tree. Nothing is checked: each member must be given once, within an object, with the
// containers closed in order.
//
//   std::string bytes;
//   JsonWriter out(bytes);
//   out.beginObject();
//   out.member("id", id).member("note", note).memberIfAny("tag", tag);  // `note` null when missing, `tag` left out
//   out.array("days", days, [](JsonWriter& out, const Day& day) { out.value(day.date); });
//   out.endObject();
//
// `JsonMembers` takes the same calls to build a JsonObject, so that an object wanted both as text and as a tree is
// described once, in a function template of the two.
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }

  // A key in the code, which needs no escape.
  template <std::size_t N>
  JsonWriter& key(const char (&text)[N]) {
    return plainKey(std::string_view(text));
  }
  JsonWriter& key(QStringView text);
  JsonWriter& key(std::int64_t number);  // Its digits, as a key.

  JsonWriter& value(std::nullptr_t) { return raw("null"); }
  JsonWriter& value(std::nullopt_t) { return raw("null"); }
  JsonWriter& value(std::same_as<bool> auto flag) { return raw(flag ? "true" : "false"); }
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  JsonWriter& value(T number) {
    return integer(static_cast<std::int64_t>(number));
  }
  JsonWriter& value(double number);  // Null when it is not finite.
  JsonWriter& value(QStringView text);
  JsonWriter& value(const QString& text) { return value(QStringView(text)); }
  JsonWriter& value(const char* utf8);
  JsonWriter& value(DateTime at);  // Its ISO text.
  JsonWriter& value(Date day);     // Its day key.
  template <class T>
  JsonWriter& value(const std::optional<T>& value) {
    return value ? this->value(*value) : raw("null");
  }

  template <class Key, class T>
  JsonWriter& member(const Key& name, const T& value) {
    key(name);
    return this->value(value);
  }
  // Left out unless `condition` holds, as `onlyIf` leaves a member out of a tree.
  template <class Key, class T>
  JsonWriter& memberIf(bool condition, const Key& name, const T& value) {
    return condition ? member(name, value) : *this;
  }
  // Left out when it is missing, as `omitIfNull` leaves it out of a tree.
  template <class Key, class T>
  JsonWriter& memberIfAny(const Key& name, const std::optional<T>& value) {
    return value ? member(name, *value) : *this;
  }
  // A member that holds an object, whose members `write` gives.
  template <class Key, class Write>
  JsonWriter& object(const Key& name, const Write& write) {
    key(name);
    beginObject();
    write(*this);
    endObject();
    return *this;
  }
  // A member that holds a list, with what `write(*this, element)` writes for each element.
  template <class Key, std::ranges::range Range, class Write>
  JsonWriter& array(const Key& name, const Range& range, const Write& write) {
    key(name);
    beginArray();
    for (const auto& element : range) write(*this, element);
    endArray();
    return *this;
  }

 private:
  void open(char bracket) {
    separate();
    out_ += bracket;
    afterItem_ = false;
  }
  void close(char bracket) {
    out_ += bracket;
    afterItem_ = true;
  }
  void separate() {
    if (afterItem_) out_ += ',';
  }
  JsonWriter& raw(std::string_view text) {
    separate();
    out_ += text;
    afterItem_ = true;
    return *this;
  }
  JsonWriter& plainKey(std::string_view text);
  JsonWriter& plainText(QStringView text);
  JsonWriter& integer(std::int64_t number);

  std::string& out_;
  bool afterItem_ = false;  // The last thing written was a whole value, so the next item needs a comma.
};

// Builds a JsonObject from the calls that JsonWriter takes for the members of an object.
class JsonMembers {
 public:
  template <class Key, class T>
  JsonMembers& member(const Key& name, const T& value) {
    object_.append(keyOf(name), Json(value));
    return *this;
  }
  template <class Key, class T>
  JsonMembers& memberIf(bool condition, const Key& name, const T& value) {
    return condition ? member(name, value) : *this;
  }
  template <class Key, class T>
  JsonMembers& memberIfAny(const Key& name, const std::optional<T>& value) {
    return value ? member(name, *value) : *this;
  }
  template <class Key, class Write>
  JsonMembers& object(const Key& name, const Write& write) {
    JsonMembers inner;
    write(inner);
    object_.append(keyOf(name), inner.take());
    return *this;
  }
  JsonObject take() { return std::move(object_); }

 private:
  template <std::size_t N>
  static QString keyOf(const char (&text)[N]) {
    return JsonObject::keyOf(text, N);
  }
  static QString keyOf(const QString& text) { return text; }
  static QString keyOf(std::int64_t number) { return QString::number(number); }

  JsonObject object_;
};

}  // namespace tavi
