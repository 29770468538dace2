#pragma once

#include <optional>

#include "base/notifier.h"
#include "ui/assets/icon.h"
#include "ui/core/geometry.h"
#include "ui/core/widget.h"
#include "ui/paint/text_style.h"

namespace tavi {

enum class ButtonLook { filled, tonal, outlined, text };

// A button is disabled when it has no `onPressed` or is not `enabled`.
template <ButtonLook kLook>
struct Button {
  QString label;
  std::optional<Icon> icon;
  Callback onPressed;
  bool enabled = true;
  // A filled button's background, any other's label.
  std::optional<Color> color;
  TextStyle style;
  // 28 high instead of 34, with less padding.
  bool compact = false;
  std::optional<Insets> padding;
  double iconSize = 16;
  bool autofocus = false;
  Widget build(Context& context) const;
};

using FilledButton = Button<ButtonLook::filled>;
using TonalButton = Button<ButtonLook::tonal>;
using OutlinedButton = Button<ButtonLook::outlined>;
using TextButton = Button<ButtonLook::text>;
extern template struct Button<ButtonLook::filled>;
extern template struct Button<ButtonLook::tonal>;
extern template struct Button<ButtonLook::outlined>;
extern template struct Button<ButtonLook::text>;

struct IconButton {
  Icon icon = Icon::circle;
  // Also its name for screen readers.
  QString tooltip;
  Callback onPressed;
  bool enabled = true;
  // The icon's size, and the room around it.
  double size = 18;
  double padding = 7;
  std::optional<Color> color;
  bool filled = false;
  // For one that stays pressed, such as one of a choice: whether it is, as screen readers are told.
  std::optional<bool> checked;
  Widget build(Context& context) const;
};

}  // namespace tavi
