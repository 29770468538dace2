#include "app/design/widgets/brand.h"

#include "app/design/theme.h"
#include "base/text.h"
#include "base/version.h"
#include "ui/ui.h"

namespace tavi {
namespace {

// A bird on the wing, under the sun.
constexpr char kLogo[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 48 48"><circle cx="33" cy="10" r="4.5"/>
<path d="M2 17C12 13 20 18 23.5 28 28 20 37 18 46 23 36 23 27 29 22 41 19.5 28 13 19.5 2 17Z"/></svg>)";

}  // namespace

Widget Logo::build(Context& context) const {
  return Svg{kLogo, size, size, color.value_or(Theme::of(context).ink)} | Semantics{"Korvia Tavi", Role::image};
}

QString appVersionLabel() { return fmt("v{} ({})", appVersion(), appBuildNumber()); }

Widget BrandHeader::build(Context& context) const {
  QStringList parts{"Korvia Tavi", appVersionLabel()};
  if (backendLabel) parts << *backendLabel;
  if (beta) parts << "BETA";
  return oneLine(parts.join(" · "), Theme::of(context).monoLabel(), TextAlign::center) | fullWidth();
}

}  // namespace tavi
