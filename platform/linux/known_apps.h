#pragma once

#include <QString>

namespace tavi::platform {

// The well-known id of the application with this WM_CLASS, or the class itself in lower case.
// Every terminal without an id of its own counts as the system's terminal, and every mail client as its mail.
QString appIdForWindowClass(const QString& windowClass);

}  // namespace tavi::platform
