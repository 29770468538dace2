#include "app/screens/settings/backup_restore_section.h"

#include <QStandardPaths>

#include "app/design/design.h"
#include "app/design/widgets/settings_page.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/common/screen_services.h"
#include "app/state/backups.h"
#include "base/clock.h"
#include "base/files.h"
#include "base/paths.h"
#include "platform/launcher.h"

namespace tavi {
namespace {

QString downloadsFolder() {
  if (isHomeOverridden()) return userHomeDirectory() + "/Downloads";
  return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

// An earlier backup is never written over.
QString unusedBackupPath(Date today) {
  const QString stem = fmt("{}/korvia-backup-{}", downloadsFolder(), today.key());
  QString path = stem + ".json";
  for (int copy = 2; fileStatus(path); ++copy) path = fmt("{}-{}.json", stem, copy);
  return path;
}

Confirmation restoreQuestion(const QString& path) {
  return {
      .title = "Restore this backup?",
      .message = fmt("Your check-ins, notices and starting model are replaced by those in {}. This cannot be undone.",
                     baseName(path)),
      .confirmLabel = "Restore",
      .destructive = true};
}

class BackupRestoreState final : public State<BackupRestoreSection> {
  struct Outcome {
    QString message;
    bool failed = false;
    QString writtenPath;
  };

  Widget build(Context& context) override {
    return SettingsSection{
        .icon = Icon::archive,
        .title = "Backup",
        .subtitle = "Your check-ins, notices and starting model in one file",
        .children = {
            SettingsRow{"Write a backup",
                        "It goes to your Downloads folder and is not encrypted, so keep it somewhere private.",
                        OutlinedButton{.label = "Back up now", .onPressed = [this] { writeBackup(); }}},
            SettingsRow{"Restore a backup", "Replaces what is here now. Your imported history stays.",
                        OutlinedButton{.label = "Choose a file…", .onPressed = [this] { tasks().start(restore()); }}},
            outcomeLine(Theme::of(context)),
        }};
  }

  Widget outcomeLine(const Theme& theme) {
    if (outcome_.message.isEmpty()) return {};
    if (outcome_.failed) return ErrorLine{outcome_.message};
    const Widget reveal =
        TextButton{.label = "Show in folder", .onPressed = [this] { tasks().start(revealBackup()); }, .compact = true};
    return Row{.gap = 8}({
        Glyph{Icon::checkCircle, 16, theme.status.green},
        Text{outcome_.message, {.size = theme.type.compactBody}} | expanded(),
        when(!outcome_.writtenPath.isEmpty(), reveal),
    });
  }

  StateAreas& controller() const { return TaviControllerScope::read(context()); }
  platform::Launcher& launcher() const { return ScreenServicesScope::of(context()).launcher; }
  void fail(const QString& what, const Error& error) {
    set(outcome_, Outcome{.message = what + " " + error.message, .failed = true});
  }

  void writeBackup() {
    const QString path = unusedBackupPath(controller().clock().today());
    const Result<> written = writeFileAtomically(path, buildFullBackupBundle(controller()).dump(2));
    if (!written) return fail("No backup was written.", written.error());
    set(outcome_, Outcome{.message = fmt("Saved as {}.", baseName(path)), .writtenPath = path});
  }

  Task<> revealBackup() {
    const QString path = outcome_.writtenPath;
    if (!co_await launcher().revealFile(path))
      showSnackMessage(context(), fmt("The backup is in {}.", parentFolder(path)));
  }

  Task<> restore() {
    const std::optional<QString> path = co_await launcher().chooseFileToOpen("Restore a backup", "Backups (*.json)");
    if (!path) co_return;
    const Result<Json> bundle = readJsonFile(*path);
    if (!bundle) co_return fail("That file could not be read as a backup.", bundle.error());
    if (!co_await showConfirmDialog(context(), restoreQuestion(*path))) co_return;
    const Result<FullBackup> restored = restoreFullBackup(controller(), *bundle);
    if (!restored) co_return fail("The backup was not restored.", restored.error());
    set(outcome_, Outcome{.message = restored->restoreSummary()});
  }

  Outcome outcome_;
};

}  // namespace

StatePtr BackupRestoreSection::createState() { return std::make_unique<BackupRestoreState>(); }

}  // namespace tavi
