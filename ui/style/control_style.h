#pragma once

#include "ui/core/context.h"
#include "ui/paint/color.h"
#include "ui/paint/text_style.h"

namespace tavi {

// The colours and type that controls, dialogs, scrollbars and focus rings draw with. The defaults are a neutral light
// look.
struct ControlStyle {
  Color canvas{0xFFF4F4F5};
  Color surface{0xFFFFFFFF};
  Color surfaceRaised{0xFFECECEF};
  Color line{0x24000000};
  Color ink{0xFF1C1C21};
  Color inkSecondary{0xFF55555E};
  Color inkTertiary{0xFF8A8A94};
  Color accent{0xFF2450D8};
  Color accentSoft{0x1F2450D8};
  // Behind a filled button.
  Color accentStrong{0xFF2450D8};
  Color onAccent{0xFFFFFFFF};
  Color hover{0x0F000000};
  Color error{0xFFBC3A10};
  Color onError{0xFFFFFFFF};

  // What all text inherits.
  TextStyle text{.size = 14};
  TextStyle buttonText{.size = 13, .weight = 600};
  TextStyle chipText{.size = 12.5};
  TextStyle segmentText{.family = FontFamily::mono, .size = 11.5};
  TextStyle tooltipText{.size = 12};
  TextStyle dialogTitle{.size = 18, .weight = 600};

  static ControlStyle neutralDark();
  static const ControlStyle& of(const Context& context);

  bool operator==(const ControlStyle&) const = default;
};

// Gives everything below a control style, and its `text` (in `ink` unless that has a colour) as the text style.
struct ControlTheme {
  ControlStyle style;
  Widget child;
  Widget build(Context& context) const;
};

}  // namespace tavi
