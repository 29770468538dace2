#include "app/import/run/document_writer.h"

#include <QFileInfo>

#include "app/import/imported_history_reader.h"
#include "base/files.h"
#include "base/json_items.h"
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

DocumentWriter::DocumentWriter(QString directory, DateTime startedAt, const ReadContext& context)
    : directory_(std::move(directory)),
      context_(context),
      runId_("in-app-" + startedAt.toUtc().toIso()),
      header_{{"schema", kHistorySchema},
              {"extractionId", runId_},
              {"generatedAt", startedAt.toUtc()},
              {"timezone", machineTimeZoneName()}} {}

// The sessions go by time, and are written on all threads; each one's tree is let go once it is text.
Result<> DocumentWriter::writeStoreDocument(StoreDocument document) const {
  const JsonObject window = windowOf(document);
  std::vector<std::pair<QString, std::size_t>> order;
  for (const Json& session : document.sessions) order.emplace_back(session.get("at", QString()), order.size());
  sortBy(order, &std::pair<QString, std::size_t>::first);
  std::vector<QByteArray> sessions(order.size());
  context_.inParallel(order.size(), [&](std::size_t index, std::size_t) {
    Json& session = document.sessions[order[index].second];
    sessions[index] = session.dump();
    session = Json();
  });

  const QString store = storeIdOf(document.store);
  const QString sessionsKey = document.store == HistoryStore::vsCode ? "chatSessions" : "sessions";
  JsonObject json = header_;
  json.merge(basisOf(document.store))
      .set("store", store)
      .set("partial", onlyIf(document.partial, true))
      .merge(window)
      .set(sessionsKey, JsonArray())
      .set("editDays", omitIfNull(document.editDays))
      .merge(document.extra);
  return writeFileAtomically(storeDocumentPath(directory_, store), dumpWithItems(json, sessionsKey, sessions));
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
              {"projects", activity.projects(&context_)}});
  return writeFileAtomically(crossStoreDocumentPath(directory_), Json(std::move(json)).dump());
}

}  // namespace tavi
