#pragma once

#include <QStringList>

#include <optional>

#include "base/notifier.h"
#include "ui/assets/icon.h"
#include "ui/core/widget.h"
#include "ui/paint/color.h"

// Controls that show a value and report the wish to change it; their owner keeps the value. Each is disabled without
// its handler. A `label` that is not drawn is the control's name for screen readers.
namespace tavi {

struct Switch {
  bool value = false;
  std::function<void(bool)> onChanged;
  QString label;
  Widget build(Context& context) const;
};

// A switch over a group of switches: off, partly on, or on. A tap asks to turn the whole group on, unless it is all on.
enum class GroupSwitchValue { off, partly, on };
struct GroupSwitch {
  GroupSwitchValue value = GroupSwitchValue::off;
  std::function<void(bool)> onChanged;
  QString label;
  Widget build(Context& context) const;
};

struct Checkbox {
  bool value = false;
  std::function<void(bool)> onChanged;
  QString label;
  double size = 16;
  Widget build(Context& context) const;
};

// An action, or with `selected` set, a choice that shows a tick when chosen.
struct Chip {
  QString label;
  std::optional<Icon> icon;
  std::optional<bool> selected;
  Callback onPressed;
  Widget build(Context& context) const;
};

struct SegmentedControl {
  QStringList labels;
  // -1 for none.
  int selected = -1;
  std::function<void(int)> onSelected;
  Widget build(Context& context) const;
};

// Fills the width it is given.
struct Slider {
  double value = 0;
  double min = 0;
  double max = 1;
  // The number of steps it snaps to; 0 moves freely.
  int divisions = 0;
  std::function<void(double)> onChanged;
  QString label;
  std::optional<Color> activeColor;
  static NodePtr createNode();
};

}  // namespace tavi
