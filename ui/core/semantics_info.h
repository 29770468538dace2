#pragma once

#include <QString>

#include <optional>

namespace tavi {

enum class Role {
  group,
  text,
  heading,
  image,
  button,
  link,
  checkbox,
  radio,
  tab,
  slider,
  progress,
  field,
  dialog,
  alert
};

// What a node tells screen readers of itself.
struct SemanticsInfo {
  Role role = Role::group;
  QString label;
  QString value;
  std::optional<bool> checked;
  bool enabled = true;
  bool replacesChildren = false;
  // The texts inside are its name where it has no label, and are not announced on their own.
  bool takesNameFromChildren = false;
};

}  // namespace tavi
