#include "app/import/projects/project_hasher.h"

#include <mutex>

#include "base/crypto.h"
#include "base/files.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr int kSaltBytes = 16;
constexpr int kDigestLength = 16;

// Empty when there is none yet. A salt that cannot be read is an error: replacing it would change every digest.
Result<QString> readSalt(const QString& path) {
  if (!fileExists(path)) return QString();
  const auto bytes = readFile(path);
  TAVI_TRY(bytes);
  return trim(QString::fromUtf8(*bytes));
}

}  // namespace

Result<QString> ProjectHasher::readOrCreateSalt() {
  if (!salt_.isEmpty()) return salt_;

  // The import worker and the main thread may both find the file missing.
  static std::mutex creation;
  const std::scoped_lock lock(creation);

  const auto stored = readSalt(saltFile_);
  TAVI_TRY(stored);
  if (!stored->isEmpty()) return salt_ = *stored;

  const QByteArray fresh = randomBytes(kSaltBytes).toHex();
  const Result<> written = writeFileAtomically(saltFile_, fresh);
  salt_ = written ? QString::fromLatin1(fresh) : readSalt(saltFile_).valueOr({});
  if (salt_.isEmpty()) return written.error();
  return salt_;
}

Result<std::optional<QString>> ProjectHasher::hashPath(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  if (const auto known = digests_.constFind(*text); known != digests_.cend()) return *known;
  const auto salt = readOrCreateSalt();
  TAVI_TRY(salt);
  return *digests_.insert(*text, sha256Hex(salt->toUtf8() + '\0' + text->toUtf8()).left(kDigestLength));
}

}  // namespace tavi
