#pragma once

#include <simdjson.h>

#include <array>
#include <optional>
#include <string_view>

#include "app/import/readers/same_bytes.h"
#include "base/date_time.h"

namespace tavi {

// A value inside the parser's memory, good until the next parse. Nothing is copied and nothing fails: whatever is
// missing or has another type reads as nothing, so lookups chain.
class JsonView {
 public:
  JsonView() = default;
  explicit JsonView(simdjson::dom::element element) : element_(element) {}

  // The first member of that name.
  JsonView operator[](std::string_view key) const {
    const auto object = as<simdjson::dom::object>();
    if (!object) return JsonView();
    for (auto field = object->begin(), end = object->end(); field != end; ++field) {
      if (field.key_length() == key.size() && sameBytes(field.key_c_str(), key.data(), key.size())) {
        return JsonView(field.value());
      }
    }
    return JsonView();
  }

  bool exists() const { return element_.has_value(); }
  bool isNull() const { return !element_ || element_->is_null(); }  // Null or missing.
  bool isObject() const { return element_ && element_->is_object(); }
  bool isArray() const { return element_ && element_->is_array(); }
  bool isTrue() const { return boolean() == true; }
  bool operator==(std::string_view expected) const { return text() == expected; }

  std::optional<bool> boolean() const { return as<bool>(); }
  std::optional<std::int64_t> integer() const { return as<std::int64_t>(); }  // Not for 1.0.
  std::optional<double> number() const { return as<double>(); }
  std::optional<std::string_view> text() const { return as<std::string_view>(); }
  std::optional<std::string_view> nonEmptyText() const { return *this == "" ? std::nullopt : text(); }
  std::optional<DateTime> isoTime() const {
    const auto iso = text();
    return iso ? DateTime::parse(*iso) : std::nullopt;
  }

  template <class Visit>
  void forEachItem(Visit visit) const {
    if (const auto array = as<simdjson::dom::array>()) {
      for (const simdjson::dom::element item : *array) visit(JsonView(item));
    }
  }

  template <class Visit>
  void forEachMember(Visit visit) const {
    if (const auto object = as<simdjson::dom::object>()) {
      for (const auto& [key, value] : *object) visit(key, JsonView(value));
    }
  }

 private:
  template <class T>
  std::optional<T> as() const {
    T value;
    if (!element_ || element_->get(value)) return std::nullopt;
    return value;
  }

  std::optional<simdjson::dom::element> element_;
};

// The members of an object that a reader takes, found in one walk over its keys. Each name has a slot of its own in a
// small table, so a key costs one comparison however many names there are. As with a lookup, the first of repeated
// keys counts.
template <class Members>
class MemberNames {
 public:
  struct Name {
    std::string_view key;
    JsonView Members::* member = nullptr;
  };

  template <std::size_t kCount>
  consteval explicit MemberNames(const Name (&names)[kCount]) {
    for (const Name& name : names) {
      Name& slot = slots_[slotOf(name.key)];
      if (slot.member) throw "Two names share a slot: weigh the letters in slotOf otherwise";
      slot = name;
    }
  }

  void read(JsonView object, Members& members) const {
    object.forEachMember([&](std::string_view key, JsonView value) {
      const Name& name = slots_[slotOf(key)];
      if (name.member && key.size() == name.key.size() && sameBytes(key.data(), name.key.data(), key.size()) &&
          !(members.*name.member).exists()) {
        members.*name.member = value;
      }
    });
  }

 private:
  static constexpr std::size_t kSlots = 64;

  static constexpr std::size_t slotOf(std::string_view key) {
    if (key.empty()) return 0;
    const auto letter = [](char byte) { return std::size_t(static_cast<unsigned char>(byte)); };
    return (key.size() * 3 + letter(key.front()) * 4 + letter(key.back())) % kSlots;
  }

  std::array<Name, kSlots> slots_{};
};

}  // namespace tavi
