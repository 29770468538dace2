#pragma once

#include "ui/assets/icon.h"
#include "ui/core/widget.h"

// Each is disabled without its handler.
namespace tavi {

// A setting with a switch. A tap anywhere on the row flips it.
struct SettingsToggleRow {
  QString title;
  QString explanation;
  std::optional<Icon> icon;
  bool value = false;
  std::function<void(bool)> onChanged;

  Widget build(Context& context) const;
};

struct CheckboxRow {
  QString title;
  QString explanation;
  bool value = false;
  std::function<void(bool)> onChanged;

  Widget build(Context& context) const;
};

struct ChoiceChip {
  QString label;
  std::optional<Icon> icon;
};

// One choice among a few, by its place in `options`. With `allowEmpty`, tapping the chosen one clears the choice.
struct ChoiceChips {
  std::vector<ChoiceChip> options;
  std::optional<int> selected;
  std::function<void(std::optional<int>)> onChanged;
  bool allowEmpty = false;

  Widget build(Context& context) const;
};

}  // namespace tavi
