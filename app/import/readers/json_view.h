#pragma once

#include <simdjson.h>

#include <optional>
#include <string_view>

#include "base/date_time.h"

namespace tavi {

// A value inside the parser's memory, good until the next parse. Nothing is copied and nothing fails: whatever is
// missing or has another type reads as nothing, so lookups chain.
class JsonView {
 public:
  JsonView() = default;
  explicit JsonView(simdjson::dom::element element) : element_(element) {}

  JsonView operator[](std::string_view key) const {
    const auto object = as<simdjson::dom::object>();
    simdjson::dom::element member;
    return object && !object->at_key(key).get(member) ? JsonView(member) : JsonView();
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

}  // namespace tavi
