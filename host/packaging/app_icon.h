#pragma once

#include <QIcon>

namespace tavi::host {

// The icon that is installed with the program, from a copy built into it, so that it shows when run from anywhere.
QIcon appIcon();

}  // namespace tavi::host
