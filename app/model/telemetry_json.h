#pragma once

#include <QStringList>

#include <optional>
#include <vector>

#include "base/json_fields.h"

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

}  // namespace tavi
