#include "app/store/opening/sandbox_migration.h"

#include "app/store/store_paths.h"
#include "base/files.h"
#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr char kSupportFolder[] = "/Library/Application Support";

QString containerDataFolder(const QString& userHome, const QString& bundleId) {
  return fmt("{}/Library/Containers/{}/Data", userHome, bundleId);
}

std::vector<QString> filesAmong(const QStringList& names, const QString& folder) {
  return filtered(names, [&](const QString& name) { return fileExists(folder + '/' + name); });
}

// Gives the number of bytes copied.
Result<std::int64_t> copyFiles(const std::vector<QString>& names, const QString& from, const QString& to) {
  std::int64_t total = 0;
  for (const QString& name : names) {
    const auto bytes = readFile(from + '/' + name);
    TAVI_TRY(bytes);
    TAVI_TRY(writeFileAtomically(to + '/' + name, *bytes));
    total += bytes->size();
  }
  return total;
}

Result<std::int64_t> copyJournal(const QString& from, const QString& to) {
  const auto listed = listFolder(from);
  TAVI_TRY(listed);
  std::vector<QString> names = filesAmong(*listed, from);
  // The settings file goes last: it is the mark of a complete copy.
  sortBy(names, [](const QString& name) { return name == kSettingsFileName; });
  const auto bytes = copyFiles(names, from, to);
  TAVI_TRY(bytes);
  // Without the mark, the next start would copy the old journal over the one in use.
  if (const QString mark = StorePaths{to}.settings(); !fileExists(mark)) TAVI_TRY(writeFileAtomically(mark, "{}"));
  return bytes;
}

// An interrupted copy leaves the container's very bytes. Any other database has been in use, settings or not.
bool hasOwnJournal(const StorePaths& target, const StorePaths& container) {
  if (!fileExists(target.database())) return false;
  const auto own = readFile(target.database());
  const auto old = readFile(container.database());
  return !own || !old || *own != *old;
}

}  // namespace

QString sandboxContainerJournalFolder(const QString& userHome, const QString& bundleId) {
  return fmt("{}{}/{}/korvia_tavi", containerDataFolder(userHome, bundleId), kSupportFolder, bundleId);
}

QString sandboxContainerHandoffFolder(const QString& userHome, const QString& bundleId) {
  return containerDataFolder(userHome, bundleId) + "/.korvia/history-import";
}

std::optional<QString> userHomeFromSupportPath(const QString& path) {
  const qsizetype index = path.indexOf(kSupportFolder);
  return index > 0 ? std::optional(path.first(index)) : std::nullopt;
}

JournalMigrationResult migrateSandboxJournal(const QString& targetFolder, const QString& containerFolder) {
  const StorePaths target{targetFolder};
  const StorePaths container{containerFolder};
  if (fileExists(target.settings())) return {MigrationOutcome::alreadyPresent};
  if (!fileExists(container.settings()) && !fileExists(container.database())) {
    return {MigrationOutcome::nothingToMigrate};
  }
  if (hasOwnJournal(target, container)) return {MigrationOutcome::alreadyPresent};
  const auto bytes = copyJournal(containerFolder, targetFolder);
  if (!bytes) return {MigrationOutcome::failed, bytes.error().message};
  return {.outcome = MigrationOutcome::migrated, .bytes = *bytes};
}

HandoffMigrationResult migrateSandboxHandoffs(const QString& targetFolder, const QString& containerFolder) {
  const QStringList handoffs = {"claude_code.json", "cursor.json", "vscode.json"};
  if (!filesAmong(handoffs, targetFolder).empty()) return {MigrationOutcome::alreadyPresent};
  const std::vector<QString> names = filesAmong(handoffs, containerFolder);
  if (names.empty()) return {MigrationOutcome::nothingToMigrate};
  const auto bytes = copyFiles(names, containerFolder, targetFolder);
  if (!bytes) return {MigrationOutcome::failed, bytes.error().message};
  return {.outcome = MigrationOutcome::migrated, .copied = int(names.size())};
}

}  // namespace tavi
