#pragma once

#include <QString>

#include <optional>

#include "base/json.h"

// Field readers for records from outside, between Json's lenient and strict ones.
namespace tavi {

// Nothing when the member is missing or is a text that is no time; throws JsonError when it is not a text.
inline std::optional<DateTime> timeIfItParses(const Json& json, QAnyStringView key) {
  const auto text = json.nullable<QString>(key);
  return text ? DateTime::parse(*text) : std::nullopt;
}

// The text form of a value of any type; nothing for null.
inline std::optional<QString> textFormOf(const Json& value) {
  return value.isNull() ? std::nullopt : std::optional(value.toText());
}

// For ids that match in any letter case: kTones.fromId(lowerCased(json.nullable<QString>("tone"))).
inline std::optional<QString> lowerCased(const std::optional<QString>& text) {
  return text ? std::optional(text->toLower()) : std::nullopt;
}

// The objects of a list, each read as a T and kept when that gives one. Other elements are passed over, and anything
// but a list is empty; a JsonError from the reader is not caught.
template <class T>
std::vector<T> readObjects(const Json& list) {
  std::vector<T> records;
  for (const Json& item : list.items()) {
    if (!item.isObject()) continue;
    if (std::optional<T> record = T::fromJson(item)) records.push_back(std::move(*record));
  }
  return records;
}

// For members that are not kept: throws JsonError when one is present with another type than T.
template <class T>
void checkMemberTypes(const Json& json, std::initializer_list<const char*> keys) {
  for (const char* key : keys) json.nullable<T>(key);
}

// Runs a reader that may throw JsonError, and gives its failure as a value.
template <class Read>
auto catchJsonError(Read read) -> Result<decltype(read())> {
  try {
    return read();
  } catch (const JsonError& error) {
    return Error{QString::fromUtf8(error.what())};
  }
}

}  // namespace tavi
