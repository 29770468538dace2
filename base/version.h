#pragma once

#include <QString>

namespace tavi {

QString appVersion();      // "0.1.0"
QString appBuildNumber();  // "1"

}  // namespace tavi
