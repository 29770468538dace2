#pragma once

#include <QString>

#include <optional>

namespace tavi::platform {

// The raw value of a key in a group of a desktop key file: "[Group]" lines, then "Key=value" lines.
inline std::optional<QString> keyFileValue(const QString& text, const QString& group, const QString& key) {
  bool inGroup = false;
  for (const QString& line : text.split('\n')) {
    if (line.startsWith('[')) {
      inGroup = line.trimmed() == '[' + group + ']';
    } else if (inGroup && line.section('=', 0, 0).trimmed() == key) {
      return line.section('=', 1).trimmed();
    }
  }
  return std::nullopt;
}

}  // namespace tavi::platform
