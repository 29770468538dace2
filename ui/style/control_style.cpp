#include "ui/style/control_style.h"

namespace tavi {

ControlStyle ControlStyle::neutralDark() {
  return {.canvas = Color(0xFF17181B),
          .surface = Color(0xFF212327),
          .surfaceRaised = Color(0xFF2C2E34),
          .line = Color(0x1FFFFFFF),
          .ink = Color(0xFFEDEDF0),
          .inkSecondary = Color(0xFFA7A7B0),
          .inkTertiary = Color(0xFF72727C),
          .accent = Color(0xFF6690FF),
          .accentSoft = Color(0x296690FF),
          .accentStrong = Color(0xFF3461F0),
          .hover = Color(0x14FFFFFF),
          .error = Color(0xFFF2703A),
          .onError = Color(0xFF101012)};
}

const ControlStyle& ControlStyle::of(const Context& context) {
  static const ControlStyle kNeutral;
  const auto* style = context.find<ControlStyle>();
  return style ? *style : kNeutral;
}

Widget ControlTheme::build(Context&) const {
  return child | provide(TextStyle{.color = style.ink}.with(style.text)) | provide(style);
}

}  // namespace tavi
