#include "app/import/run/import_staging.h"

#include "base/crypto.h"
#include "base/files.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

ImportEvent event(const char* kind, const char* at) { return {"codex", kind, at, "historical_direct"}; }

TEST(ImportStaging, ABatchIsOrderedKeyedAndResumedFromItsCursor) {
  const ScratchFolder folder;
  const ImportStagingStore store(folder.path());
  folder.write("earlier/cursor.json", "{}");
  const ImportEvent twin = event("b", "2025-03-03T10:00Z");
  auto batch = *store.stageNow(
      {event("c", "never"), twin, event("extraction_epoch", ""), twin, event("a", "2025-03-03T11:00+02:00")}, "10:00");

  EXPECT_EQ(*listFolder(folder.path()), QStringList{"10_00"});
  EXPECT_EQ(fileStatus(folder.path("10_00/events.jsonl"))->mode, 0600);
  EXPECT_EQ(batch.events, (std::vector{event("a", "2025-03-03T11:00+02:00"), twin, twin, event("c", "never")}));
  EXPECT_EQ(batch.importKeys.at(1), sha256Hex("codex||b|2025-03-03T10:00Z|0"));
  EXPECT_EQ(batch.importKeys.at(2), sha256Hex("codex||b|2025-03-03T10:00Z|1"));

  ASSERT_TRUE(batch.advanceCursor(3) && batch.advanceCursor(2));
  EXPECT_EQ(*readFile(folder.path("10_00/cursor.json")), R"({"schema":1,"extractionId":"10:00","total":4,"cursor":3})");
  const ImportStaging pending = waitFor(store.loadPending()).value();
  EXPECT_EQ(pending.cursor, 3);
  EXPECT_EQ(pending.events, batch.events);
  EXPECT_EQ(pending.importKeys, batch.importKeys);

  ASSERT_TRUE(batch.advanceCursor(4));
  EXPECT_FALSE(waitFor(store.loadPending()));
  ImportStagingStore::discard(batch);
  EXPECT_TRUE(listFolder(folder.path())->isEmpty());
}

TEST(ImportStaging, OrdersEveryArrangementOfEvents) {
  std::vector<ImportEvent> events;
  for (const char* day : {"2025-03-01", "2025-03-02", "2025-03-03", "2025-03-04", "2025-03-05"})
    events.push_back(event("a", day));
  const std::vector<ImportEvent> ordered = events;
  while (std::ranges::next_permutation(events, {}, &ImportEvent::occurredAt).found)
    ASSERT_EQ(orderEventsByTime(events), ordered);
}

TEST(ImportStaging, ADamagedBatchIsIgnored) {
  const ScratchFolder folder;
  const ImportStagingStore store(folder.path());
  SessionEvents session({HistoryStore::codex});
  session.addPrompts({"2025-03-03T10:00Z"_at, "2025-03-03T10:01Z"_at});
  ASSERT_TRUE(waitFor(store.stage({{session}}, "id")));

  const QByteArray whole = *readFile(folder.path("id/events.jsonl"));
  for (const QByteArray& damaged :
       {whole.left(whole.indexOf('\n')), whole.chopped(5), QByteArray(whole).replace("{}", R"({"a":null})")}) {
    folder.write("id/events.jsonl", damaged);
    EXPECT_FALSE(waitFor(store.loadPending())) << damaged.toStdString();
  }
}

}  // namespace
}  // namespace tavi
