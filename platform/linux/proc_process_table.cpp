#include <QFile>

#include <filesystem>

#include "base/text.h"
#include "platform/process_table.h"

namespace tavi::platform {
namespace {

constexpr qint64 kMaxArgumentBytes = 256 * 1024;

class ProcProcessTable final : public ProcessTable {
 public:
  explicit ProcProcessTable(QString root) : root_(std::move(root)) {}

  std::optional<QString> executablePath(std::int64_t pid) const override {
    std::error_code error;
    const auto target = std::filesystem::read_symlink(fmt("{}/{}/exe", root_, pid).toStdString(), error);
    if (error) return std::nullopt;

    // The kernel marks an executable that was replaced on disk, as an agent's is when it updates itself.
    constexpr QStringView kDeletedMark = u" (deleted)";
    QString path = QString::fromStdString(target.native());
    if (path.endsWith(kDeletedMark)) path.chop(kDeletedMark.size());
    return path;
  }

  std::optional<QStringList> processArguments(std::int64_t pid) const override {
    QFile file(fmt("{}/{}/cmdline", root_, pid));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QStringList arguments;
    for (const QByteArray& argument : file.read(kMaxArgumentBytes).split('\0'))
      if (!argument.isEmpty()) arguments.append(QString::fromUtf8(argument));
    return arguments;
  }

 private:
  QString root_;
};

}  // namespace

std::unique_ptr<ProcessTable> systemProcessTable(const QString& root) {
  return std::make_unique<ProcProcessTable>(root);
}

}  // namespace tavi::platform
