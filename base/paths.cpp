#include "base/paths.h"

#include "base/text.h"

namespace tavi {
namespace {

QString homeOverride() { return trim(qEnvironmentVariable("TAVI_HOME")); }

QString xdgDirectory(const char* variable, const char* underHome) {
  const QString path = qEnvironmentVariable(variable);
  return path.startsWith('/') ? path : qEnvironmentVariable("HOME") + underHome;
}

}  // namespace

bool isHomeOverridden() { return !homeOverride().isEmpty(); }

QString userHomeDirectory() { return isHomeOverridden() ? homeOverride() : qEnvironmentVariable("HOME"); }

QString librarySupportDirectory() {
  return isHomeOverridden() ? homeOverride() + "/Library/Application Support" : xdgConfigDirectory();
}

QString homeDirectory() {
  return (isHomeOverridden() ? librarySupportDirectory() : xdgDataDirectory()) + '/' + kApplicationId;
}

QString storeDirectory() { return homeDirectory() + "/korvia_tavi"; }

QString korviaDirectory() { return userHomeDirectory() + "/.korvia"; }

QString xdgConfigDirectory() { return xdgDirectory("XDG_CONFIG_HOME", "/.config"); }

QString xdgDataDirectory() { return xdgDirectory("XDG_DATA_HOME", "/.local/share"); }

}  // namespace tavi
