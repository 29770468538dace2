#include "app/import/imported_history_reader.h"

#include <future>

#include "base/files.h"
#include "base/lists.h"
#include "base/paths.h"
#include "base/text.h"
#include "base/worker.h"

namespace tavi {
namespace {

constexpr QLatin1StringView kDocumentSuffix(".json");

}  // namespace

QString historyImportDirectory() { return korviaDirectory() + "/history-import"; }

QString storeDocumentPath(const QString& directory, const QString& store) {
  return directory + '/' + store + kDocumentSuffix;
}

QString crossStoreDocumentPath(const QString& directory) { return directory + "/elapsed/cross-store.json"; }

Task<std::shared_ptr<const ImportedHistory>> ImportedHistoryReader::read() const {
  return runInBackground([reader = *this](const WorkerLink&) { return reader.readNow(); });
}

std::shared_ptr<const ImportedHistory> ImportedHistoryReader::readNow() const {
  // These three show as not imported when they have no document; any other store only appears with one.
  QStringList stores =
      kHistoryStores.ids(std::array{HistoryStore::claudeCode, HistoryStore::cursor, HistoryStore::vsCode});
  stores += listStoreIds();
  stores.removeDuplicates();

  // The documents are read side by side, since the first screen waits for them.
  std::vector<std::future<HistoryExtraction>> reads;
  for (const QString& store : stores) reads.push_back(std::async([this, store] { return readStore(store); }));
  auto crossStore = readCrossStore();
  std::vector<HistoryExtraction> loads;
  for (auto& read : reads) loads.push_back(read.get());
  return ImportedHistory::fromLoads(std::move(loads), std::move(crossStore));
}

QStringList ImportedHistoryReader::listStoreIds() const {
  QStringList stores;
  for (const QString& name : listFolder(directory_).valueOr({})) {
    if (name.endsWith(kDocumentSuffix) && fileExists(directory_ + '/' + name)) {
      stores.append(name.chopped(kDocumentSuffix.size()));
    }
  }
  stores.sort();
  return stores;
}

HistoryExtraction ImportedHistoryReader::readStore(const QString& store) const {
  const QString path = storeDocumentPath(directory_, store);
  if (!fileExists(path)) return {.status = HistoricalImportStatus::notImported, .store = store};
  return HistoryExtraction::parse(bytesOf(readFile(path).valueOr({})), store);
}

std::optional<CrossStoreProjects> ImportedHistoryReader::readCrossStore() const {
  return CrossStoreProjects::fromJson(readJsonFile(crossStoreDocumentPath(directory_)).valueOr({}));
}

}  // namespace tavi
