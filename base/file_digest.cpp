#include "base/file_digest.h"

#include <QCryptographicHash>
#include <QFile>

#include "base/files.h"
#include "base/worker.h"

namespace tavi {

Task<Result<QString>> fileSha256Hex(QString path) {
  return runInBackground([path](const WorkerLink& link) -> Result<QString> {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return lastFileError("open", path);
    QCryptographicHash digest(QCryptographicHash::Sha256);
    char block[64 * 1024];
    while (!link.stopRequested()) {
      const qint64 count = file.read(block, sizeof block);
      if (count < 0) return lastFileError("read", path);
      if (count == 0) break;
      digest.addData(QByteArrayView(block, count));
    }
    return QString::fromLatin1(digest.result().toHex());
  });
}

}  // namespace tavi
