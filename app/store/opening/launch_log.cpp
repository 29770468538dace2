#include "app/store/opening/launch_log.h"

#include <QByteArrayList>
#include <QCoreApplication>

#include "base/files.h"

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
  QByteArrayList lines = readFile(paths.launchLog()).valueOr({}).split('\n');
  lines.removeIf([](const QByteArray& line) { return line.trimmed().isEmpty(); });
  lines.append(lineOf(entry, fileStatus(paths.database())).dump());
  std::ignore = writeFileAtomically(paths.launchLog(), lines.last(std::min(lines.size(), kMaxLines)).join('\n') + '\n');
}

}  // namespace tavi
