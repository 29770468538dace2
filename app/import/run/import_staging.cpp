#include "app/import/run/import_staging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "app/import/imported_history_reader.h"
#include "base/crypto.h"
#include "base/files.h"
#include "base/lists.h"
#include "base/text.h"
#include "base/worker.h"

namespace tavi {
namespace {

constexpr int kCursorSchema = 1;

QString eventsFile(const QString& batch) { return batch + "/events.jsonl"; }
QString cursorFile(const QString& batch) { return batch + "/cursor.json"; }

QStringList batchesIn(const QString& directory) {
  QStringList batches;
  for (const QString& name : listFolder(directory).valueOr({})) {
    const QFileInfo entry(directory + '/' + name);
    if (entry.isDir() && !entry.isSymLink()) batches.append(entry.filePath());
  }
  return batches;
}

Result<> writeCursor(const ImportStaging& batch) {
  const Json cursor = JsonObject{{"schema", kCursorSchema},
                                 {"extractionId", batch.extractionId},
                                 {"total", batch.events.size()},
                                 {"cursor", batch.cursor}};
  return writeFileAtomically(cursorFile(batch.directory), cursor.dump());
}

// Line by line, since a year of events makes a hundred megabytes; the file still appears whole or not at all.
Result<> writeEvents(const ImportStaging& batch, const std::stop_token& stop) {
  TAVI_TRY(createPrivateFolder(batch.directory));
  QSaveFile file(eventsFile(batch.directory));
  if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
    return lastFileError("create", file.fileName());
  }
  for (qsizetype index = 0; const ImportEvent& event : batch.events) {
    if (stop.stop_requested()) return Error{"Staging was stopped", ECANCELED};
    file.write(event.toJson(batch.importKeys[index++]).dump().append('\n'));
  }
  if (!file.commit()) return Error{fmt("Cannot write {}: {}", file.fileName(), file.errorString())};
  return {};
}

// Throws JsonError for a file or a line of another shape.
std::optional<ImportStaging> readIncompleteBatch(const QString& directory, const std::stop_token& stop) {
  const Json cursor = readJsonFile(cursorFile(directory)).valueOr({});
  const int total = cursor.require<int>("total");
  ImportStaging batch{.directory = directory,
                      .extractionId = cursor.require<QString>("extractionId"),
                      .cursor = std::max(cursor.require<int>("cursor"), 0)};
  QFile file(eventsFile(directory));
  if (batch.cursor >= total || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  for (QByteArray line = file.readLine(); !line.isEmpty() && !stop.stop_requested(); line = file.readLine()) {
    if (line.trimmed().isEmpty()) continue;
    const Json json = Json::parse(line).valueOr({});
    batch.importKeys.append(json.require<QString>("importKey"));
    batch.events.push_back(ImportEvent::fromJson(json));
  }
  if (std::ssize(batch.events) != total) return std::nullopt;
  return batch;
}

}  // namespace

QString importStagingDirectory() { return historyImportDirectory() + "/staging"; }

Result<> ImportStaging::advanceCursor(int position) {
  if (position <= cursor) return {};
  cursor = position;
  return writeCursor(*this);
}

Task<Result<ImportStaging>> ImportStagingStore::stage(ImportEvents events, QString extractionId) const {
  return runInBackground([store = *this, events = std::move(events), extractionId](const WorkerLink& link) {
    return store.stageNow(events.expanded(), extractionId, link.stopToken());
  });
}

Result<ImportStaging> ImportStagingStore::stageNow(std::vector<ImportEvent> events, const QString& extractionId,
                                                   const std::stop_token& stop) const {
  std::erase_if(events, std::not_fn(isUploadableEvent));
  ImportStaging batch{.directory = stagingBatchDirectory(extractionId),
                      .extractionId = extractionId,
                      .events = orderEventsByTime(std::move(events))};
  batch.importKeys = importKeysFor(batch.events);
  for (const QString& earlier : batchesIn(directory_)) QDir(earlier).removeRecursively();
  TAVI_TRY(writeEvents(batch, stop));
  TAVI_TRY(writeCursor(batch));
  return batch;
}

Task<std::optional<ImportStaging>> ImportStagingStore::loadPending() const {
  return runInBackground([directory = directory_](const WorkerLink& link) -> std::optional<ImportStaging> {
    for (const QString& folder : batchesIn(directory)) {
      try {
        if (auto batch = readIncompleteBatch(folder, link.stopToken())) return batch;
      } catch (const JsonError&) {
        continue;
      }
    }
    return std::nullopt;
  });
}

void ImportStagingStore::discard(const ImportStaging& batch) {
  // To QDir an empty path means the working directory.
  if (!batch.directory.isEmpty()) QDir(batch.directory).removeRecursively();
}

QString ImportStagingStore::stagingBatchDirectory(const QString& extractionId) const {
  return directory_ + '/' + sanitizeIdentifier(extractionId);
}

bool isUploadableEvent(const ImportEvent& event) { return event.eventKind != u"extraction_epoch"; }

std::vector<ImportEvent> orderEventsByTime(std::vector<ImportEvent> events) {
  constexpr DateTime kLast = DateTime::fromMicroseconds(std::numeric_limits<std::int64_t>::max());
  std::vector<std::pair<DateTime, std::size_t>> order;
  for (const ImportEvent& event : events)
    order.emplace_back(DateTime::parse(event.occurredAt).value_or(kLast), order.size());
  std::ranges::sort(order);
  // Each cycle of the order is followed in place, which spares a second list of a quarter of a million events.
  for (std::size_t start = 0; start < events.size(); ++start) {
    std::size_t place = start;
    while (order[place].second != start && order[place].second != place) {
      std::swap(events[place], events[order[place].second]);
      place = std::exchange(order[place].second, place);
    }
    order[place].second = place;
  }
  return events;
}

QStringList importKeysFor(const std::vector<ImportEvent>& events) {
  QHash<QString, int> timesSeen;  // By the key of the first such event.
  QStringList keys;
  for (const ImportEvent& event : events) {
    const auto keyOf = [&](int earlier) {
      const QString session = event.sessionRef.value_or(QString());
      return sha256Hex(
          fmt("{}|{}|{}|{}|{}", event.store, session, event.eventKind, event.occurredAt, earlier).toUtf8());
    };
    const QString first = keyOf(0);
    const int earlier = timesSeen[first]++;
    keys.append(earlier == 0 ? first : keyOf(earlier));
  }
  return keys;
}

QString sanitizeIdentifier(QString text) {
  static const QRegularExpression unsafe("[^A-Za-z0-9._-]");
  return text.replace(unsafe, "_");
}

}  // namespace tavi
