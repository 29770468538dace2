#pragma once

#include <QAnyStringView>
#include <QString>
#include <QStringList>

#include <concepts>
#include <limits>
#include <memory>
#include <optional>
#include <ranges>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "base/numbers.h"
#include "base/result.h"

namespace tavi {

class Json;
class JsonObject;
using JsonArray = std::vector<Json>;

// Thrown by the strict readers; `tryRead` turns it into a value at the edge of a record.
class JsonError : public std::runtime_error {
 public:
  explicit JsonError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// An immutable JSON value, cheap to copy and safe to share between threads. Objects keep their key order, 1 and 1.0
// stay apart, and a missing member (absent) is not null.
//
//   Json toJson() const { return JsonObject{{"id", id}, {"at", at}, {"note", omitIfNull(note)}, {"tags", tags}}; }
//   static Entry fromJson(const Json& json) {
//     return {.id = json.require<QString>("id"),
//             .at = json.require<DateTime>("at"),
//             .note = json.nullable<QString>("note"),
//             .tags = json.get<QStringList>("tags").value_or(QStringList())};
//   }
//
// The readers know bool, integers (any number, cut towards zero; see isInt), double, QString, DateTime, Date, Json,
// JsonObject, any type with a static `fromJson` (which returns the type, an optional of it, or throws JsonError), and
// std::vector or QList of those.
class Json {
 public:
  enum class Type : std::uint8_t { absent, null, boolean, integer, real, string, array, object };

  Json() noexcept;  // Null.
  Json(std::nullptr_t) noexcept : Json() {}
  Json(std::nullopt_t) noexcept : Json() {}
  Json(std::same_as<bool> auto value) : Json(Type::boolean, value) {}
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  Json(T value) : Json(Type::integer, static_cast<std::int64_t>(value)) {}
  Json(double value);
  Json(QString value);
  Json(const char* value);
  Json(DateTime value);  // Its ISO text.
  Json(Date value);      // Its day key.
  Json(JsonArray items);
  Json(JsonObject members);
  template <class T>
  Json(const std::optional<T>& value) : Json(value ? Json(*value) : Json()) {}
  template <class T>
  Json(const std::vector<T>& values) : Json(JsonArray(values.begin(), values.end())) {}
  template <class T>
  Json(const QList<T>& values) : Json(JsonArray(values.begin(), values.end())) {}
  template <class T>
    requires requires(const T& record) { record.toJson(); }
  Json(const T& record) : Json(record.toJson()) {}

  Json(const Json&) noexcept;
  Json(Json&&) noexcept;
  Json& operator=(const Json&) noexcept;
  Json& operator=(Json&&) noexcept;
  ~Json();

  // What a missing member reads as. An object drops a member that is given this value.
  static const Json& absent();

  // The error code of a document that holds an integer beyond 64 bits.
  static constexpr int kIntegerTooLarge = 1;

  // Strict UTF-8 JSON, nested at most 512 deep. A lone surrogate escape reads as U+FFFD.
  static Result<Json> parse(std::string_view utf8);
  static Result<Json> parse(const char* utf8) { return parse(std::string_view(utf8)); }
  static Result<Json> parse(const QByteArray& utf8);
  static Result<Json> parse(const QString& text);
  // For a document that is mostly one long list. The items of the top-level member `key` go to `visit` one by one and
  // are never all held at once; in the result that list is empty.
  static Result<Json> parseStreaming(std::string_view utf8, std::string_view key,
                                     const std::function<void(const Json& item)>& visit);

  // Compact, or with `indent` spaces a level. A number that is not finite is written as null.
  QByteArray dump(int indent = 0) const;
  QString dumpText(int indent = 0) const { return QString::fromUtf8(dump(indent)); }

  Type type() const { return type_; }
  bool isAbsent() const { return type_ == Type::absent; }
  bool isNull() const { return type_ == Type::null || isAbsent(); }  // Null or absent.
  bool isBool() const { return type_ == Type::boolean; }
  bool isTrue() const { return isBool() && integer_ != 0; }
  bool isInt() const { return type_ == Type::integer; }
  bool isNumber() const { return isInt() || type_ == Type::real; }
  bool isString() const { return type_ == Type::string; }
  bool isArray() const { return type_ == Type::array; }
  bool isObject() const { return type_ == Type::object; }

  // The member, or absent; also absent when this is no object, so lookups chain: json["a"]["b"].
  const Json& operator[](QAnyStringView key) const;
  const JsonArray& items() const;     // Empty unless this is an array.
  const JsonObject& members() const;  // Empty unless this is an object.

  // Lenient: nothing for anything but a T. A list keeps the elements that read.
  template <class T>
  std::optional<T> as() const {
    try {
      return read<T>(false);
    } catch (const JsonError&) {
      return std::nullopt;
    }
  }
  template <class T>
  std::optional<T> get(QAnyStringView key) const {
    return (*this)[key].template as<T>();
  }
  template <class T>
  T get(QAnyStringView key, T fallback) const {
    return get<T>(key).value_or(std::move(fallback));
  }

  // Strict: throws JsonError for anything but a T, also for one bad element of a list.
  template <class T>
  T require() const {
    return orThrow(read<T>(true), "value");
  }
  template <class T>
  T require(QAnyStringView key) const {
    return orThrow((*this)[key].template read<T>(true), key);
  }
  // Nothing when the member is absent or null; throws JsonError when it has another type.
  template <class T>
  std::optional<T> nullable(QAnyStringView key) const {
    if ((*this)[key].isNull()) return std::nullopt;
    return require<T>(key);
  }

  // The text itself for a string, "null" for nothing, and the JSON of anything else.
  QString toText() const;

  // Deep. Key order does not count, and 1 equals 1.0.
  bool operator==(const Json& other) const;

 private:
  Json(Type type, std::int64_t integer) noexcept;
  [[noreturn]] static void throwUnreadable(QAnyStringView key);

  template <class T>
  static T orThrow(std::optional<T> value, QAnyStringView key) {
    if (!value) throwUnreadable(key);
    return std::move(*value);
  }

  template <class T>
  std::optional<T> read(bool strict) const {
    if constexpr (std::same_as<T, Json>) {
      if (!isNull()) return std::optional<T>(std::in_place, *this);
    } else if constexpr (std::same_as<T, bool>) {
      if (isBool()) return isTrue();
    } else if constexpr (std::integral<T>) {
      const std::int64_t whole = type_ == Type::real ? truncateToInt64(real_) : integer_;
      using Limits = std::numeric_limits<std::conditional_t<sizeof(T) == 8, std::int64_t, T>>;
      if (isNumber()) return static_cast<T>(clampTo(whole, Limits::min(), Limits::max()));
    } else if constexpr (std::floating_point<T>) {
      if (isNumber()) return isInt() ? static_cast<double>(integer_) : real_;
    } else if constexpr (std::same_as<T, QString>) {
      if (isString()) return text_;
    } else if constexpr (std::same_as<T, DateTime> || std::same_as<T, Date>) {
      if (isString()) return T::parse(text_);
    } else if constexpr (std::same_as<T, JsonObject>) {
      if (isObject()) return members();
    } else if constexpr (std::same_as<T, JsonArray>) {
      if (isArray()) return items();
    } else if constexpr (requires { T::fromJson(*this); }) {
      if (!isNull()) return T::fromJson(*this);
    } else {
      if (isArray()) return readList<T>(strict);
    }
    return std::nullopt;
  }

  template <class List>
  List readList(bool strict) const {
    using Element = typename List::value_type;
    List list;
    list.reserve(items().size());
    for (const Json& item : items()) {
      auto element = strict ? std::optional<Element>(item.require<Element>()) : item.as<Element>();
      if (element) list.push_back(std::move(*element));
    }
    return list;
  }

  Type type_;
  union {
    std::int64_t integer_;
    double real_;
  };
  QString text_;
  std::shared_ptr<const void> children_;  // The JsonArray or JsonObject.
};

// The members of an object, in order, and the way to build or change one. Lookups are linear.
class JsonObject {
 public:
  struct Member {
    Member(QString key, Json value) : key(std::move(key)), value(std::move(value)) {}
    template <std::size_t N>
    Member(const char (&key)[N], Json value) : key(keyOf(key, N)), value(std::move(value)) {}

    QString key;
    Json value;
  };

  // The key written as `text`, a UTF-8 array of `capacity` bytes that ends at its first NUL. The key of each array is
  // made once on each thread and shared after that, since an object is mostly built of keys written in the code.
  static QString keyOf(const char* text, std::size_t capacity);

  JsonObject() = default;
  JsonObject(std::initializer_list<Member> members);

  // Replaces the value in its place, or appends it. Setting `Json::absent()` removes the member.
  JsonObject& set(const QString& key, Json value);
  template <std::size_t N>
  JsonObject& set(const char (&key)[N], Json value) {
    return set(keyOf(key, N), std::move(value));
  }
  // Appends without searching, for a key known to be new.
  JsonObject& append(QString key, Json value);
  template <std::size_t N>
  JsonObject& append(const char (&key)[N], Json value) {
    return append(keyOf(key, N), std::move(value));
  }
  // Sets each of `other`'s members.
  JsonObject& merge(const JsonObject& other);
  JsonObject& merge(JsonObject&& other);
  bool remove(QAnyStringView key);

  const Json& operator[](QAnyStringView key) const;
  bool contains(QAnyStringView key) const { return !(*this)[key].isAbsent(); }
  bool empty() const { return members_.empty(); }
  std::size_t size() const { return members_.size(); }
  std::vector<Member>::const_iterator begin() const { return members_.begin(); }
  std::vector<Member>::const_iterator end() const { return members_.end(); }

  bool operator==(const JsonObject& other) const;

 private:
  friend class JsonReader;

  void makeRoomFor(std::size_t more);

  std::vector<Member> members_;
};

// For a member that is left out rather than written as null, or written only under a condition.
inline Json omitIfNull(const Json& value) { return value.isNull() ? Json::absent() : value; }
inline Json onlyIf(bool condition, const Json& value) { return condition ? value : Json::absent(); }

// An array of `convert(element)` for each element.
template <std::ranges::range Range, class Convert>
JsonArray jsonArrayOf(const Range& range, Convert convert) {
  JsonArray items;
  for (const auto& element : range) items.emplace_back(std::invoke(convert, element));
  return items;
}

// A strict read whose failure is a value.
template <class T>
Result<T> tryRead(const Json& json) {
  try {
    return json.require<T>();
  } catch (const JsonError& error) {
    return Error{QString::fromUtf8(error.what())};
  }
}

// Rewrites each lone surrogate escape in JSON text as \ufffd, in place. False when there was none.
bool repairLoneSurrogates(std::string& json);

}  // namespace tavi
