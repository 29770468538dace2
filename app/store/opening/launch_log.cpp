#include "app/store/opening/launch_log.h"

#include <QByteArrayList>
#include <QCoreApplication>

#include "base/files.h"
#include "base/first_frame.h"

namespace tavi {
namespace {

constexpr qsizetype kMaxLines = 500;

Json lineOf(const LaunchLogEntry& entry, const std::optional<FileStatus>& database) {
  return JsonObject{{"at", entry.at.toLocal()},
                    {"pid", QCoreApplication::applicationPid()},
                    {"executable", QCoreApplication::applicationFilePath()},
                    {"keyOutcome", kCipherKeyOutcomes.id(entry.keyOutcome)},
                    {"storeExisted", entry.storeExisted},
                    {"storeBytes", database ? Json(database->size) : Json::absent()},
                    {"quarantinedTo", omitIfNull(entry.quarantinedTo)},
                    {"error", entry.error ? Json(entry.error->message) : Json::absent()}};
}

}  // namespace

void writeLaunchLog(const StorePaths& paths, const LaunchLogEntry& entry) {
  // Written with two waits for the disk, which need not hold up the first frame; the line says how the open went.
  runAfterFirstFrame([path = paths.launchLog(), line = lineOf(entry, fileStatus(paths.database())).dump()] {
    QByteArrayList lines = readFile(path).valueOr({}).split('\n');
    lines.removeIf([](const QByteArray& kept) { return kept.trimmed().isEmpty(); });
    lines.append(line);
    std::ignore = writeFileAtomically(path, lines.last(std::min(lines.size(), kMaxLines)).join('\n') + '\n');
  });
}

}  // namespace tavi
