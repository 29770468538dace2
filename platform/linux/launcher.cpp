#include "platform/launcher.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QUrl>
#include <QWindow>

#include "base/files.h"
#include "base/process.h"
#include "platform/linux/bus.h"

namespace tavi::platform {
namespace {

constexpr const char* kTerminals[] = {"xdg-terminal-exec", "x-terminal-emulator", "gnome-terminal", "konsole", "xterm"};

Task<std::optional<QString>> chooseFile(QString title, std::function<void(QFileDialog&)> configure) {
  QFileDialog dialog(nullptr, title, qEnvironmentVariable("HOME"));
  configure(dialog);
  const Promise<bool> accepted;
  QObject::connect(&dialog, &QDialog::finished,
                   [accepted](int result) { accepted.resolve(result == QDialog::Accepted); });
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.winId();
  dialog.windowHandle()->setTransientParent(QGuiApplication::focusWindow());
  dialog.show();
  if (!co_await accepted.future() || dialog.selectedFiles().isEmpty()) co_return std::nullopt;
  co_return dialog.selectedFiles().first();
}

class DesktopLauncher final : public Launcher {
 public:
  bool openUrl(const QString& url) override { return QDesktopServices::openUrl(QUrl(url)); }

  bool openTerminal() override {
    return std::ranges::any_of(kTerminals, [](const char* name) {
      const QString program = QStandardPaths::findExecutable(name);
      return !program.isEmpty() && startDetached(program, {});
    });
  }

  Task<bool> revealFile(QString path) override {
    const BusObject files{QDBusConnection::sessionBus(), "org.freedesktop.FileManager1",
                          "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1"};
    const QStringList items{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)};
    if (co_await files.call("ShowItems", {items, QString("")})) co_return true;
    co_return QDesktopServices::openUrl(QUrl::fromLocalFile(parentFolder(path)));
  }

  Task<std::optional<QString>> chooseFileToOpen(QString title, QString filter) override {
    return chooseFile(title, [filter](QFileDialog& dialog) {
      dialog.setFileMode(QFileDialog::ExistingFile);
      dialog.setNameFilter(filter);
    });
  }

  Task<std::optional<QString>> chooseFileToSave(QString title, QString suggestedName) override {
    return chooseFile(title, [suggestedName](QFileDialog& dialog) {
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.selectFile(suggestedName);
    });
  }

  Task<std::optional<QString>> chooseFolder(QString title) override {
    return chooseFile(title, [](QFileDialog& dialog) {
      dialog.setFileMode(QFileDialog::Directory);
      dialog.setOption(QFileDialog::ShowDirsOnly);
    });
  }
};

}  // namespace

std::unique_ptr<Launcher> systemLauncher() { return std::make_unique<DesktopLauncher>(); }

}  // namespace tavi::platform
