#include "base/version.h"

namespace tavi {

QString appVersion() { return TAVI_VERSION; }

QString appBuildNumber() { return TAVI_BUILD_NUMBER; }

}  // namespace tavi
