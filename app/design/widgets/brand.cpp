#include "app/design/widgets/brand.h"

#include <QUrl>

#include "app/design/theme.h"
#include "base/service_settings.h"
#include "base/text.h"
#include "base/version.h"
#include "ui/ui.h"

namespace tavi {
namespace {

// A bird in flight over the waterline, in a ring.
constexpr char kLogo[] = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 48 48" fill="none" stroke="#000"
stroke-width="2.6" stroke-linecap="round" stroke-linejoin="round"><circle cx="24" cy="24" r="21"/>
<path d="M12 19c4.5-3.5 9.5-2.5 12 4 2.5-6.5 7.5-7.5 12-4"/>
<path d="M13.5 32.5c3.5-2.6 7 2.6 10.5 0s7 2.6 10.5 0"/></svg>)";

}  // namespace

Widget Logo::build(Context& context) const {
  return Svg{kLogo, size, size, color.value_or(Theme::of(context).ink)} | Semantics{"Korvia Tavi", Role::image};
}

QString appVersionLabel() { return fmt("v{} ({})", appVersion(), appBuildNumber()); }

std::optional<QString> backendLabel() {
  const QUrl address(serviceUrl(ServiceSetting::apiBaseUrl));
  const QString host = address.host();
  if (host.isEmpty()) return "NO BACKEND";
  if (host == serviceSetting(ServiceSetting::productionApiHost)) return std::nullopt;
  if (host == serviceSetting(ServiceSetting::developmentApiHost)) return "DEV";
  if (host == serviceSetting(ServiceSetting::stagingApiHost)) return "STAGING";
  return address.port() < 0 ? host : fmt("{}:{}", host, address.port());
}

Widget BrandHeader::build(Context& context) const {
  QStringList parts{"Korvia Tavi", appVersionLabel()};
  if (const auto backend = backendLabel()) parts << *backend;
  if (beta) parts << "BETA";
  return oneLine(parts.join(" · "), Theme::of(context).monoLabel(), TextAlign::center) | fullWidth();
}

}  // namespace tavi
