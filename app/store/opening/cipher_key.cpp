#include "app/store/opening/cipher_key.h"

#include <QRegularExpression>

#include "app/store/opening/database_file.h"
#include "base/crypto.h"

namespace tavi {
namespace {

constexpr int kKeyBytes = 32;

}  // namespace

QString mintCipherKey() { return QString::fromLatin1(randomBytes(kKeyBytes).toHex()); }

bool isCipherKey(const std::optional<QString>& text) {
  static const QRegularExpression pattern(R"(^[0-9a-f]{64}\z)");
  return text && pattern.match(*text).hasMatch();
}

Task<StoredCipherKey> readCipherKey(platform::SecretStore& secrets) { return secrets.read(kTaviStoreCipherKey); }

Task<CipherKeyResult> obtainCipherKey(platform::SecretStore& secrets, QString databasePath,
                                      std::optional<StoredCipherKey> read) {
  using enum CipherKeyOutcome;
  const StoredCipherKey stored = read ? *std::move(read) : co_await readCipherKey(secrets);
  if (!stored) co_return {.outcome = unavailable, .error = stored.error()};
  if (isCipherKey(*stored)) co_return {.outcome = found, .key = *stored};

  const DatabaseFileKind kind = databaseFileKind(databasePath);
  if (kind != DatabaseFileKind::missing && kind != DatabaseFileKind::plain) co_return {refusedOverExistingStore};

  const QString key = mintCipherKey();
  const Result<> written = co_await secrets.write(kTaviStoreCipherKey, key);
  if (!written) co_return {.outcome = unavailable, .error = written.error()};
  co_return {.outcome = minted, .key = key};
}

bool needsRecoveryGate(const StorePaths& paths, const std::optional<QString>& storedKey) {
  return !isCipherKey(storedKey) && databaseFileKind(paths.database()) == DatabaseFileKind::encrypted;
}

std::optional<QString> folderWithoutKey(const StoredCipherKey& stored, const StorePaths& paths) {
  if (stored && needsRecoveryGate(paths, *stored)) return paths.folder;
  return std::nullopt;
}

Task<std::optional<QString>> checkJournalKey(platform::SecretStore& secrets, StorePaths paths) {
  co_return folderWithoutKey(co_await readCipherKey(secrets), paths);
}

}  // namespace tavi
