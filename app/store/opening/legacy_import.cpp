#include "app/store/opening/legacy_import.h"

#include "base/log.h"

namespace tavi {
namespace {

constexpr char kStartingModelKey[] = "tavi_starting_model";
constexpr char kCheckInsKey[] = "tavi_check_ins";
constexpr char kNoticesKey[] = "tavi_notices";
constexpr char kConversationsKey[] = "tavi_conversation_logs";
constexpr char kTranscriptsKey[] = "tavi_conversation_transcripts";

template <class Record>
struct LegacyList {
  std::vector<Record> records;
  JsonArray unreadable;

  Json remainder() const { return onlyIf(!unreadable.empty(), unreadable); }
};

template <class Record>
LegacyList<Record> parseList(const JsonObject& settings, const char* key, const auto&... context) {
  LegacyList<Record> list;
  for (const Json& element : settings[key].items()) {
    try {
      if (element.isObject()) list.records.push_back(Record::fromJson(element, context...));
    } catch (const JsonError& error) {
      logLine("[store] an element of {} was not imported: {}", key, error.what());
      list.unreadable.push_back(element);
    }
  }
  return list;
}

Result<> importConversations(TaviStore& store, std::span<const ConversationSummary> conversations,
                             const Json& transcripts) {
  TAVI_TRY(store.writeConversationLogs(conversations));
  for (const ConversationSummary& log : conversations) {
    if (const auto turns = transcripts.get<std::vector<TranscriptTurn>>(log.conversationId)) {
      TAVI_TRY(store.transcripts().replaceTranscript(log.conversationId, *turns, log.startedAt));
    }
  }
  return {};
}

// The transcripts of conversations that stay behind stay with them.
Json transcriptsOf(const JsonArray& conversations, const Json& transcripts) {
  JsonObject kept;
  for (const Json& log : conversations) {
    const QString id = log["conversation_id"].toText();
    kept.set(id, transcripts[id]);
  }
  return onlyIf(!kept.empty(), kept);
}

template <class Record>
Result<> mergeRecordList(WorkRecordRepository& repository, const RecordKind<Record>& kind, std::vector<Record> legacy) {
  const auto stored = repository.read(kind);
  TAVI_TRY(stored);
  // Of two records with one id the later stays, and that is to be the stored one or else the first listed.
  std::ranges::reverse(legacy);
  legacy.insert(legacy.end(), stored->begin(), stored->end());
  return repository.writeAll(kind, legacy);
}

template <class Record>
void migrateRecordList(WorkRecordRepository& repository, const RecordKind<Record>& kind) {
  const char* const key = kind.shape.name;
  const auto legacy = repository.settings().valueOf(key).as<std::vector<Record>>();
  if (!legacy) return;
  const Result<> merged = mergeRecordList(repository, kind, *legacy);
  if (!merged) return logLine("[store] {} was not migrated: {}", key, merged.error().message);
  repository.settings().remove(key);
}

}  // namespace

Result<> importLegacyModelStore(WorkRecordRepository& repository, DateTime now) {
  const JsonObject settings = repository.settings().values();
  const auto keys = {kStartingModelKey, kCheckInsKey, kNoticesKey, kConversationsKey, kTranscriptsKey};
  if (std::ranges::none_of(keys, [&](const char* key) { return settings.contains(key); })) return {};
  TaviStore& store = repository.store();
  const Result<bool> isEmpty = store.hasNoCoreData();
  TAVI_TRY(isEmpty);
  if (!*isEmpty) return {};

  const Json& model = settings[kStartingModelKey];
  const auto checkIns = parseList<CheckIn>(settings, kCheckInsKey);
  const auto notices = parseList<Notice>(settings, kNoticesKey);
  const auto conversations = parseList<ConversationSummary>(settings, kConversationsKey, now);

  TAVI_TRY(store.runInTransaction([&]() -> Result<> {
    if (model.isObject()) TAVI_TRY(store.writeStartingModel(StartingModel::fromJson(model)));
    TAVI_TRY(store.writeCheckIns(checkIns.records));
    if (!notices.records.empty()) TAVI_TRY(store.writeNotices(notices.records));
    return importConversations(store, conversations.records, settings[kTranscriptsKey]);
  }));

  repository.settings().setValues(
      {{kStartingModelKey, Json::absent()},
       {kCheckInsKey, checkIns.remainder()},
       {kNoticesKey, notices.remainder()},
       {kConversationsKey, conversations.remainder()},
       {kTranscriptsKey, transcriptsOf(conversations.unreadable, settings[kTranscriptsKey])}});
  return {};
}

void migrateLegacyRecordLists(WorkRecordRepository& repository) {
  migrateRecordList(repository, kinds::kSessionIntentions);
  migrateRecordList(repository, kinds::kShutdownRituals);
  migrateRecordList(repository, kinds::kWorkSelfReports);
  migrateRecordList(repository, kinds::kImportWalkAnswers);
  migrateRecordList(repository, kinds::kTlxSelfReports);
  migrateRecordList(repository, kinds::kTlxPredictions);
  migrateRecordList(repository, kinds::kTlxAudits);
}

}  // namespace tavi
