#include "base/json.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/text.h"

namespace tavi {
namespace {

// True of UTF-16 and of ASCII, whose lengths compare with a QString's and so rule out most keys at once.
bool hasOneUnitPerCharacter(QAnyStringView text) {
  if (text.size_bytes() != text.size()) return true;
  const std::string_view bytes(static_cast<const char*>(text.data()), text.size());
  return std::ranges::all_of(bytes, [](unsigned char byte) { return byte < 0x80; });
}

}  // namespace

Json::Json() noexcept : Json(Type::null, 0) {}
Json::Json(Type type, std::int64_t integer) noexcept : type_(type), integer_(integer) {}
Json::Json(double value) : type_(Type::real), real_(value) {}
Json::Json(QString value) : type_(Type::string), integer_(0), text_(std::move(value)) {}
Json::Json(const char* value) : Json(QString::fromUtf8(value)) {}
Json::Json(DateTime value) : Json(value.toIso()) {}
Json::Json(Date value) : Json(value.key()) {}
Json::Json(JsonArray items)
    : type_(Type::array), integer_(0), children_(std::make_shared<const JsonArray>(std::move(items))) {}
Json::Json(JsonObject members)
    : type_(Type::object), integer_(0), children_(std::make_shared<const JsonObject>(std::move(members))) {}

Json::Json(const Json&) noexcept = default;
Json::Json(Json&& other) noexcept : Json() { *this = std::move(other); }
Json::~Json() = default;

// Through a copy, since `other` may be one of this value's own children.
Json& Json::operator=(const Json& other) noexcept { return *this = Json(other); }

Json& Json::operator=(Json&& other) noexcept {
  std::swap(type_, other.type_);
  std::swap(integer_, other.integer_);
  text_.swap(other.text_);
  children_.swap(other.children_);
  return *this;
}

const Json& Json::absent() {
  static const Json value(Type::absent, 0);
  return value;
}

const Json& Json::operator[](QAnyStringView key) const { return members()[key]; }

const JsonArray& Json::items() const {
  static const JsonArray none;
  return isArray() ? *static_cast<const JsonArray*>(children_.get()) : none;
}

const JsonObject& Json::members() const {
  static const JsonObject none;
  return isObject() ? *static_cast<const JsonObject*>(children_.get()) : none;
}

QString Json::toText() const { return isString() ? text_ : dumpText(); }

bool Json::operator==(const Json& other) const {
  if (type_ != other.type_) return isNumber() && other.isNumber() && as<double>() == other.as<double>();
  switch (type_) {
    case Type::real: return real_ == other.real_;
    case Type::string: return text_ == other.text_;
    case Type::array: return items() == other.items();
    case Type::object: return members() == other.members();
    default: return integer_ == other.integer_;
  }
}

void Json::throwUnreadable(QAnyStringView key) {
  throw JsonError(fmt("\"{}\" is missing or has the wrong type", key.toString()));
}

QString JsonObject::keyOf(const char* text, std::size_t capacity) {
  struct Known {
    const char* text = nullptr;
    std::string bytes;
    QString key;
  };
  // On the heap of each thread that writes keys: held in the thread's own storage, its 32 KB would be cleared for every
  // thread that the program starts, most of which write none, each time with a page fault for each of its pages.
  thread_local const auto known = std::make_unique<std::array<Known, 512>>();
  const std::string_view bytes(text, ::strnlen(text, capacity));
  Known& slot = (*known)[(std::uintptr_t(text) * 0x9E37'79B9'7F4A'7C15U) >> 55];
  // An array that is not a literal may hold another text at the same place later.
  if (slot.text != text || slot.bytes != bytes) {
    slot = {.text = text, .bytes = std::string(bytes), .key = QString::fromUtf8(bytes)};
  }
  return slot.key;
}

JsonObject::JsonObject(std::initializer_list<Member> members) {
  members_.reserve(members.size());
  for (const auto& [key, value] : members) append(key, value);
}

JsonObject& JsonObject::set(const QString& key, Json value) {
  const auto found = std::ranges::find(members_, key, &Member::key);
  if (found == members_.end()) return append(key, std::move(value));
  if (value.isAbsent()) {
    members_.erase(found);
  } else {
    found->value = std::move(value);
  }
  return *this;
}

JsonObject& JsonObject::append(QString key, Json value) {
  if (!value.isAbsent()) members_.push_back({std::move(key), std::move(value)});
  return *this;
}

// Grows as pushing would, but once for all of them.
void JsonObject::makeRoomFor(std::size_t more) {
  if (members_.size() + more > members_.capacity()) {
    members_.reserve(std::max(members_.size() + more, 2 * members_.capacity()));
  }
}

JsonObject& JsonObject::merge(const JsonObject& other) {
  makeRoomFor(other.size());
  for (const auto& [key, value] : other) set(key, value);
  return *this;
}

JsonObject& JsonObject::merge(JsonObject&& other) {
  makeRoomFor(other.size());
  for (Member& member : other.members_) {
    const auto found = std::ranges::find(members_, member.key, &Member::key);
    if (found == members_.end()) {
      if (!member.value.isAbsent()) members_.push_back(std::move(member));
    } else if (member.value.isAbsent()) {
      members_.erase(found);
    } else {
      found->value = std::move(member.value);
    }
  }
  return *this;
}

bool JsonObject::remove(QAnyStringView key) {
  return std::erase_if(members_, [key](const Member& member) { return member.key == key; }) > 0;
}

const Json& JsonObject::operator[](QAnyStringView key) const {
  const bool lengthsCompare = hasOneUnitPerCharacter(key);
  for (const Member& member : members_) {
    if ((!lengthsCompare || member.key.size() == key.size()) && QAnyStringView(member.key) == key) return member.value;
  }
  return Json::absent();
}

bool JsonObject::operator==(const JsonObject& other) const {
  return size() == other.size() &&
         std::ranges::all_of(members_, [&](const Member& member) { return other[member.key] == member.value; });
}

}  // namespace tavi
