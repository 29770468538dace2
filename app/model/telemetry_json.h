#pragma once

#include <QStringList>

#include <optional>
#include <vector>

#include "base/json.h"

// What the readers of the tool-telemetry answers have in common.
namespace tavi {

// The texts of a list, in order; empty for anything but a list.
inline QStringList readStringList(const Json& value) { return value.as<QStringList>().value_or(QStringList()); }

// The same without repeats.
inline QStringList readStringSet(const Json& value) {
  QStringList texts = readStringList(value);
  texts.removeDuplicates();
  return texts;
}

// The objects of a list as rows. Other elements, and rows that read as nothing, are dropped; a JsonError passes.
template <class Row>
std::vector<Row> readTelemetryRows(const Json& list) {
  std::vector<Row> rows;
  for (const Json& item : list.items()) {
    if (!item.isObject()) continue;
    if (std::optional<Row> row = Row::fromJson(item)) rows.push_back(std::move(*row));
  }
  return rows;
}

// For members that are not kept: throws JsonError when one is present with another type than T.
template <class T>
void checkMemberTypes(const Json& json, std::initializer_list<const char*> keys) {
  for (const char* key : keys) json.nullable<T>(key);
}

}  // namespace tavi
