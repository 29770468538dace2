#include "app/import/run/document_writer.h"

#include <QFileInfo>

#include "app/import/imported_history_reader.h"
#include "base/files.h"
#include "base/lists.h"

namespace tavi {
namespace {

std::optional<QString> machineTimeZoneName() {
  if (!qEnvironmentVariableIsEmpty("TZ")) return localTimeZoneName();
  const QString name = QFileInfo("/etc/localtime").canonicalFilePath().section("/zoneinfo/", 1);
  return name.isEmpty() ? std::nullopt : std::optional(name);
}

Json handsOnBoundaryOf(HistoryStore store) {
  if (store == HistoryStore::claudeCode) return kHumanTurnBoundary;
  return onlyIf(store == HistoryStore::codex, kNearestLineBoundary);
}

// How the store's figures were measured.
JsonObject basisOf(HistoryStore store) {
  if (store != HistoryStore::claudeCode && store != HistoryStore::codex) return {};
  const bool isClaude = store == HistoryStore::claudeCode;
  return {{"activeGapMinutes", onlyIf(isClaude, inMinutes(kActiveGap))},
          {"handsOnBoundary", handsOnBoundaryOf(store)},
          {"promptBasis", onlyIf(isClaude, kTypedOncePromptBasis)},
          {"minutesBasis", onlyIf(isClaude, kOwnedLinesAndSubagentsBasis)},
          {"interruptedRunsCounted", onlyIf(isClaude, true)},
          {"failureHoursCounted", true},
          {"compactionHoursCounted", true},
          {"activeTimeQuantities", activeTimeQuantities()}};
}

JsonObject windowOf(const StoreDocument& document) {
  Moments moments;
  const auto gather = [&](const JsonArray& entries, const char* key) {
    for (const Json& entry : entries) {
      if (const auto at = entry.get<DateTime>(key)) moments.push_back(*at);
    }
  };
  gather(document.sessions, "at");
  if (document.editDays) gather(*document.editDays, "date");
  return {{"windowOldest", moments.empty() ? Json() : *minBy(moments)},
          {"windowNewest", moments.empty() ? Json() : *maxBy(moments)}};
}

}  // namespace

DocumentWriter::DocumentWriter(QString directory, DateTime startedAt)
    : directory_(std::move(directory)),
      runId_("in-app-" + startedAt.toUtc().toIso()),
      header_{{"schema", kHistorySchema},
              {"extractionId", runId_},
              {"generatedAt", startedAt.toUtc()},
              {"timezone", machineTimeZoneName()}} {}

Result<> DocumentWriter::writeStoreDocument(StoreDocument document) const {
  sortBy(document.sessions, [](const Json& session) { return session.get("at", QString()); });
  const QString store = storeIdOf(document.store);
  JsonObject json = header_;
  json.merge(basisOf(document.store))
      .set("store", store)
      .set("partial", onlyIf(document.partial, true))
      .merge(windowOf(document))
      .set(document.store == HistoryStore::vsCode ? "chatSessions" : "sessions", std::move(document.sessions))
      .set("editDays", omitIfNull(document.editDays))
      .merge(document.extra);
  return writeFileAtomically(storeDocumentPath(directory_, store), Json(std::move(json)).dump());
}

Result<> DocumentWriter::writeCrossStoreDocument(const CrossStoreActivity& activity) const {
  const StoreIds stores = activity.stores();
  if (stores.size() < 2) return {};
  JsonObject boundaries;
  for (const QString& store : stores) boundaries.set(store, handsOnBoundaryOf(historyStoreFromId(store)));
  JsonObject json = header_;
  json.merge({{"activeGapMinutes", inMinutes(kActiveGap)},
              {"stores", jsonArrayOf(stores, std::identity())},
              {"handsOnBoundaryByStore", boundaries},
              {"activeTimeQuantities", activeTimeQuantities()},
              {"interleave", activity.interleave()},
              {"projects", activity.projects()}});
  return writeFileAtomically(crossStoreDocumentPath(directory_), Json(std::move(json)).dump());
}

}  // namespace tavi
