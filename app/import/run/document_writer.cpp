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
  for (const SessionText& session : document.sessions) {
    if (session.moment) moments.push_back(*session.moment);
  }
  if (document.editDays) {
    for (const Json& day : *document.editDays) {
      if (const auto at = day.get<DateTime>("date")) moments.push_back(*at);
    }
  }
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

SessionText SessionText::of(const Json& session) {
  return {.at = session.get("at", QString()), .moment = session.get<DateTime>("at"), .json = session.dump()};
}

namespace {

std::vector<QByteArrayView> piecesBeforeEnd(const DocumentText& text) {
  std::vector<QByteArrayView> pieces{text.before};
  pieces.reserve(2 * text.items.size() + 2);
  for (const QByteArray& item : text.items) {
    if (&item != text.items.data()) pieces.emplace_back(",");
    pieces.emplace_back(item);
  }
  return pieces;
}

}  // namespace

Result<StagedFile> DocumentText::stage() const {
  std::vector<QByteArrayView> pieces = piecesBeforeEnd(*this);
  pieces.emplace_back(after);
  return StagedFile::write(path, pieces);
}

Result<StagedFile> DocumentText::begin() const { return StagedFile::begin(path, piecesBeforeEnd(*this)); }

Result<> DocumentText::write() const {
  auto staged = stage();
  TAVI_TRY(staged);
  return staged->place();
}

DocumentText DocumentWriter::storeDocument(StoreDocument document) const {
  return storeDocumentHead(std::move(document)).text;
}

StoreDocumentHead DocumentWriter::storeDocumentHead(StoreDocument document) const {
  sortBy(document.sessions, &SessionText::at);
  const QString store = storeIdOf(document.store);
  StoreDocumentHead head{.sessionsKey = document.store == HistoryStore::vsCode ? "chatSessions" : "sessions"};
  head.members = header_;
  head.members.merge(basisOf(document.store))
      .set("store", store)
      .set("partial", onlyIf(document.partial, true))
      .merge(windowOf(document))
      .set(head.sessionsKey, JsonArray())
      .set("editDays", omitIfNull(document.editDays))
      .merge(std::move(document.extra));
  auto [before, after] = dumpAroundItems(head.members, head.sessionsKey);
  head.text = {.path = storeDocumentPath(directory_, store), .before = std::move(before), .after = std::move(after)};
  head.text.items.reserve(document.sessions.size());
  for (SessionText& session : document.sessions) head.text.items.push_back(std::move(session.json));
  return head;
}

std::pair<QByteArray, QByteArray> StoreDocumentHead::textAroundSessionsWith(JsonObject more) {
  return dumpAroundItems(members.merge(std::move(more)), sessionsKey);
}

std::optional<DocumentText> DocumentWriter::crossStoreDocument(const CrossStoreActivity& activity) const {
  const StoreIds stores = activity.stores();
  if (stores.size() < 2) return std::nullopt;
  JsonObject boundaries;
  for (const QString& store : stores) boundaries.set(store, handsOnBoundaryOf(historyStoreFromId(store)));
  auto [interleave, projects] = activity.interleaveAndProjects(&context_);
  JsonObject json = header_;
  json.merge({{"activeGapMinutes", inMinutes(kActiveGap)},
              {"stores", jsonArrayOf(stores, std::identity())},
              {"handsOnBoundaryByStore", boundaries},
              {"activeTimeQuantities", activeTimeQuantities()},
              {"interleave", std::move(interleave)},
              {"projects", JsonArray()}});
  // The projects are most of the text, and are written on the context's threads, each freed there once written.
  std::vector<QByteArray> items(projects.size());
  context_.inParallel(
      items.size(), [&](std::size_t index, std::size_t) { items[index] = std::exchange(projects[index], {}).dump(); });
  auto [before, after] = dumpAroundItems(json, "projects");
  return DocumentText{.path = crossStoreDocumentPath(directory_),
                      .before = std::move(before),
                      .items = std::move(items),
                      .after = std::move(after)};
}

}  // namespace tavi
