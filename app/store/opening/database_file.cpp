#include "app/store/opening/database_file.h"

#include <QFile>

#include "app/store/sqlite.h"
#include "app/store/store_paths.h"
#include "base/files.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr char kPlainHeader[] = "SQLite format 3";  // With its closing zero.

Result<> exportEncrypted(const QString& path, const QString& target, const QString& keyHex) {
  TAVI_TRY(Database::open(target));  // Creates it, privately.
  auto plain = Database::open(path);
  TAVI_TRY(plain);
  // The export's own errors do not tell damage from a full disk.
  if (const Result<> sound = plain->checkIntegrity(); !sound) {
    plain->leaveFilesOnClose();
    return sound;
  }
  // The log is about to be deleted, so all that it holds must be in the file first.
  const auto blocked = plain->selectInteger("PRAGMA wal_checkpoint(TRUNCATE)");
  TAVI_TRY(blocked);
  if (*blocked) return Error{"The journal is in use by another program"};
  const auto version = plain->selectInteger("PRAGMA user_version");
  TAVI_TRY(version);
  TAVI_TRY(plain->execute("ATTACH DATABASE ? AS enc KEY ?", {target, rawCipherKey(keyHex)}));
  TAVI_TRY(plain->runInTransaction([&]() -> Result<> {
    TAVI_TRY(plain->execute("SELECT sqlcipher_export('enc')"));
    return plain->execute("PRAGMA enc.user_version = " + std::to_string(*version));
  }));
  return plain->execute("DETACH DATABASE enc");
}

Result<> removeExport(const QString& target) {
  TAVI_TRY(removeFile(target + "-journal"));
  return removeFile(target);
}

}  // namespace

DatabaseFileKind databaseFileKind(const QString& path) {
  QFile file(path);
  if (!file.exists()) return DatabaseFileKind::missing;
  if (!file.open(QIODevice::ReadOnly)) return DatabaseFileKind::unknown;
  if (file.size() == 0) return DatabaseFileKind::missing;
  const QByteArray header = file.read(sizeof kPlainHeader);
  if (header.size() != sizeof kPlainHeader) return DatabaseFileKind::unknown;
  return header == QByteArray(kPlainHeader, sizeof kPlainHeader) ? DatabaseFileKind::plain
                                                                 : DatabaseFileKind::encrypted;
}

Result<> checkStoreFile(const QString& path, const QString& keyHex) {
  const DatabaseFileKind kind = databaseFileKind(path);
  if (kind == DatabaseFileKind::missing) return {};
  if (kind == DatabaseFileKind::plain) return encryptPlaintextDatabase(path, keyHex);
  auto probe = Database::open(path);
  TAVI_TRY(probe);
  probe->leaveFilesOnClose();
  TAVI_TRY(probe->applyCipherKey(keyHex));
  return probe->execute("SELECT count(*) FROM sqlite_master");
}

Result<> encryptPlaintextDatabase(const QString& path, const QString& keyHex) {
  const QString target = path + ".encrypting";
  TAVI_TRY(removeExport(target));
  if (const Result<> exported = exportEncrypted(path, target, keyHex); !exported) {
    std::ignore = removeExport(target);
    return exported;
  }
  for (const QString& companion : withCompanions(path).sliced(1)) TAVI_TRY(removeFile(companion));
  return renameFile(target, path);
}

std::optional<QString> quarantineUnreadableStore(const QString& path, DateTime now) {
  const QStringList from = withCompanions(path);
  const QStringList to = withCompanions(fmt("{}.unreadable-{}", path, now.millisecondsSinceEpoch()));
  // A database that stays keeps its log.
  if (!renameFile(from.first(), to.first())) return std::nullopt;
  for (qsizetype i = 1; i < from.size(); ++i) std::ignore = renameFile(from[i], to[i]);
  return to.first();
}

}  // namespace tavi
