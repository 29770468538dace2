#include "platform/login_item.h"

#include "base/files.h"
#include "base/paths.h"
#include "base/text.h"
#include "platform/linux/key_file.h"

namespace tavi::platform {
namespace {

QString escapedValue(QString text) { return text.replace('\\', "\\\\").replace('\n', "\\n"); }

// One argument of an Exec line, whatever characters the path holds.
QString quotedArgument(QString path) {
  static const QRegularExpression special(R"((["`$\\]))");
  return escapedValue('"' + path.replace(special, R"(\\1)").replace('%', "%%") + '"');
}

class Autostart final : public LoginItem {
 public:
  explicit Autostart(QString programPath) : programPath_(std::move(programPath)) {}

  LoginItemStatus status() const override {
    if (!isSupported()) return LoginItemStatus::unavailable;
    const auto bytes = readFile(entryPath());
    if (!bytes) return LoginItemStatus::disabled;
    const auto value = [text = QString::fromUtf8(*bytes)](const char* key) {
      return keyFileValue(text, "Desktop Entry", key);
    };
    if (value("Hidden") == "true" || value("X-GNOME-Autostart-enabled") == "false") {
      return LoginItemStatus::requiresApproval;
    }
    const QString target = value("TryExec").value_or(programPath_).replace("\\\\", "\\");
    return fileExists(target) ? LoginItemStatus::enabled : LoginItemStatus::notFound;
  }

  Result<> setEnabled(bool enabled) override {
    if (!isSupported()) return Error{"There is no folder for the desktop's settings."};
    if (!enabled) return removeFile(entryPath());
    const QString entry = fmt("[Desktop Entry]\nType=Application\nName=Korvia Tavi\nIcon={}\nExec={}\nTryExec={}\n",
                              kApplicationId, quotedArgument(programPath_), escapedValue(programPath_));
    return writeFileAtomically(entryPath(), entry.toUtf8());
  }

 private:
  static bool isSupported() { return qEnvironmentVariableIsSet("XDG_CONFIG_HOME") || !qgetenv("HOME").isEmpty(); }
  static QString entryPath() { return fmt("{}/autostart/{}.desktop", xdgConfigDirectory(), kApplicationId); }

  QString programPath_;
};

}  // namespace

std::unique_ptr<LoginItem> systemLoginItem(const QString& programPath) {
  return std::make_unique<Autostart>(programPath);
}

}  // namespace tavi::platform
