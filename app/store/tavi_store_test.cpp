#include "app/store/tavi_store.h"

#include <random>

#include "app/model/testing/check_in_builder.h"
#include "app/store/full_backup.h"
#include "app/store/testing/scratch_store.h"
#include "base/testing/event_loop.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

const DateTime kNow = "2025-03-05T12:00"_at;

CheckIn noted(const QString& id, const QString& note) { return checkInAt(kNow).id(id).note(note); }

class TaviStoreTest : public testing::Test {
 protected:
  TaviStore& store() { return scratch_.store(); }
  QStringList column(std::string_view sql) { return selectColumn(store().db(), sql); }
  QStringList entries() { return column("SELECT id || ':' || kind || ':' || text FROM entries ORDER BY id"); }
  std::int64_t rowsWritten() { return *store().db().selectInteger("SELECT total_changes()"); }
  Result<> writeCheckIns(const std::vector<CheckIn>& list) { return store().writeCheckIns(list); }

  void TearDown() override {
    EXPECT_TRUE(store().db().execute("INSERT INTO entries_fts(entries_fts, rank) VALUES ('integrity-check', 1)"));
  }

  const CapturedLog log_;
  ScratchStore scratch_;
};

TEST_F(TaviStoreTest, KeepsCheckInsWithTheirTrimmedNotesAsEntries) {
  const std::vector<CheckIn> list = {noted("a", " deploy went well "), noted("b", "  "), checkInAt(kNow).id("c")};
  ASSERT_TRUE(writeCheckIns(list));
  scratch_.reopen();
  EXPECT_EQ(*store().readCheckIns(), list);
  EXPECT_THAT(column("SELECT quote(note) FROM check_ins ORDER BY id"), ElementsAre("'deploy went well'", "''", "NULL"));
  EXPECT_THAT(entries(), ElementsAre("a:checkinNote:deploy went well"));

  const std::int64_t before = rowsWritten();
  ASSERT_TRUE(writeCheckIns({list[2], list[0], list[1]}));
  EXPECT_EQ(rowsWritten(), before);
}

TEST_F(TaviStoreTest, LoadsALongListWholeAndInOrder) {
  std::vector<CheckIn> list;
  for (int minute = 0; minute < 2100; ++minute) list.push_back(checkInAt(kNow + minute * 1min).rated(1 + minute % 5));
  ASSERT_TRUE(writeCheckIns(list));
  scratch_.reopen();
  EXPECT_TRUE(*store().readCheckIns() == list);
}

TEST_F(TaviStoreTest, LeavesExactlyTheListAfterAnySeriesOfEdits) {
  std::mt19937 random(7);
  std::vector<CheckIn> list;
  for (int step = 0; step < 200; ++step) {
    const CheckIn some = noted(fmt("id{}", random() % 12), random() % 4 ? fmt("word{}", random() % 5) : "");
    const auto place = list.begin() + random() % (list.size() + 1);
    switch (place == list.end() ? 0 : random() % 5) {
      case 0: list.insert(place, some); break;
      case 1: list.erase(place); break;
      case 2: *place = some; break;
      case 3: std::ranges::shuffle(list, random); break;
      default: scratch_.reopen();
    }
    ASSERT_TRUE(writeCheckIns(list));

    std::map<QString, QString> notes;
    for (const CheckIn& checkIn : list) notes[checkIn.id] = *checkIn.note;
    QStringList rows, indexed;
    for (const auto& [id, note] : notes) {
      rows.append(id + ':' + note);
      if (!note.isEmpty()) indexed.append(id + ":checkinNote:" + note);
    }
    ASSERT_EQ(column("SELECT id || ':' || (json ->> 'note') FROM check_ins ORDER BY id"), rows) << step;
    ASSERT_EQ(entries(), indexed) << step;
  }
}

TEST_F(TaviStoreTest, SkipsUnreadableRowsAndKeepsThemThroughWrites) {
  ASSERT_TRUE(store().db().executeScript(R"(
    INSERT INTO check_ins VALUES ('calm', '2025', NULL, '{"stress_perception": "calm"}'), ('torn', '2025', NULL, '{"i');
    INSERT INTO notices VALUES ('odd', '2025', '{"title": 3}'))"));
  ASSERT_TRUE(writeCheckIns({noted("a", "fine")}));
  ASSERT_TRUE(store().writeNotices(std::vector<Notice>{{.id = "n", .at = kNow}}));
  scratch_.reopen();

  EXPECT_THAT(*store().readCheckIns(), ElementsAre(noted("a", "fine")));
  EXPECT_EQ(store().readNotices()->size(), 1U);
  EXPECT_TRUE(log_.contains("check-in calm skipped"));
  ASSERT_TRUE(writeCheckIns({}));
  ASSERT_TRUE(store().writeNotices({}));
  EXPECT_THAT(column("SELECT id FROM check_ins UNION SELECT id FROM notices"), ElementsAre("calm", "odd", "torn"));
}

TEST_F(TaviStoreTest, RewritesATranscriptWithItsEntries) {
  const std::vector<TranscriptTurn> turns = {
      {"system", "be kind"}, {"user", " hello "}, {"assistant", "hi"}, {"user", "bye"}};
  const TurnFeedbackByIndex feedback = {{0, {}}, {1, {}}, {2, {ChatTurnRoute::cloud, false}}, {3, {}}};
  const TranscriptTable transcripts = store().transcripts();
  ASSERT_TRUE(transcripts.replaceTranscript("c", turns, kNow, {{2, feedback.at(2)}}));
  EXPECT_EQ(*transcripts.readTranscript("c"), turns);
  EXPECT_EQ(*transcripts.readTurnFeedback("c"), feedback);
  EXPECT_THAT(column("SELECT route FROM transcript_turns WHERE turn_index = 2"), ElementsAre("cloud"));
  ASSERT_TRUE(store().db().execute("UPDATE transcript_turns SET route = 'on_this_mac' WHERE turn_index = 1"));
  EXPECT_EQ(transcripts.readTurnFeedback("c")->at(1).route, ChatTurnRoute::onDevice) << "as older copies wrote it";
  EXPECT_THAT(entries(), ElementsAre("c#1:userTurn:hello", "c#2:assistantTurn:hi", "c#3:userTurn:bye"));
  EXPECT_THAT(column("SELECT at FROM entries WHERE id = 'c#3'"), ElementsAre("2025-03-05T12:00:03.000"));

  const std::vector<TranscriptTurn> shorter = {{"user", "again"}, {"user", " "}};
  ASSERT_TRUE(transcripts.replaceTranscript("c", shorter, kNow));
  EXPECT_EQ(*transcripts.readTranscript("c"), shorter);
  EXPECT_THAT(entries(), ElementsAre("c#0:userTurn:again"));
}

TEST_F(TaviStoreTest, DropsTheWordsOfAnUnlistedConversationAndRestoresALinkedNoteAtTheNextWrite) {
  const std::vector<CheckIn> checkIns = {noted("a", "linked").withConversationId("gone")};
  const std::vector<ConversationSummary> listed = {{.conversationId = "kept", .startedAt = kNow, .turnCount = 1}};
  ASSERT_TRUE(writeCheckIns(checkIns));
  for (const char* id : {"gone", "kept"}) {
    ASSERT_TRUE(store().transcripts().replaceTranscript(id, std::vector<TranscriptTurn>{{"user", "hi"}}, kNow));
  }

  ASSERT_TRUE(store().writeConversationLogs(listed));
  EXPECT_EQ(*store().readConversationLogs(kNow), listed);
  EXPECT_THAT(*store().transcripts().readTranscript("gone"), IsEmpty());
  EXPECT_THAT(entries(), ElementsAre("kept#0:userTurn:hi"));

  ASSERT_TRUE(writeCheckIns(checkIns));
  EXPECT_THAT(entries(), ElementsAre("a:checkinNote:linked", "kept#0:userTurn:hi"));
}

TEST_F(TaviStoreTest, ErasesRecordsAndTakesTheSameListAgain) {
  ASSERT_TRUE(store().writeStartingModel({}));
  ASSERT_TRUE(writeCheckIns({noted("a", "private")}));
  ASSERT_TRUE(store().eraseJournalRecords());
  EXPECT_THAT(entries(), IsEmpty());
  EXPECT_FALSE(*store().hasNoCoreData());
  ASSERT_TRUE(store().eraseAllRecords());
  EXPECT_TRUE(*store().hasNoCoreData());

  ASSERT_TRUE(writeCheckIns({noted("a", "private")}));
  EXPECT_EQ(store().readCheckIns()->size(), 1U);
}

TEST_F(TaviStoreTest, BoundsTheAccessLogAndTheBellLog) {
  const AccessLogStore log = store().accessLog();
  ASSERT_TRUE(store().db().executeScript(R"(
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
    INSERT INTO access_log (connection_id, agent_name, tool, scope_id, outcome, at)
    SELECT 'conn_old', 'Codex', i, '', iif(i = 2000, 'deferred', 'served'), '2025-03-01T00:00:00.000Z' FROM n)"));
  const McpAccessRow stranger{
      .outcome = McpAccessOutcome::unauthorized, .at = kNow, .caller = "curl", .presentedToken = true};
  ASSERT_TRUE(log.append(stranger));
  ASSERT_TRUE(log.append({.connectionId = "conn_new", .tool = "get_plans", .at = kNow}));
  EXPECT_THAT(column("SELECT count(*) || ' from ' || min(id) FROM access_log"), ElementsAre("2001 from 2"));
  EXPECT_THAT(*log.recent(4), ElementsAre(testing::Field(&McpAccessRow::tool, "get_plans"), stranger,
                                          testing::Field(&McpAccessRow::tool, "1999")));
  ASSERT_TRUE(log.forgetConnection("conn_old"));
  ASSERT_TRUE(log.forgetConnection("conn_new"));
  EXPECT_THAT(*log.recent(200), ElementsAre(stranger));

  // Nor does it keep a text beyond its bound for a month.
  const BellSessionLogEntry ended[] = {
      {.tool = "31", .startedAt = kNow - elapsedDays(31)},
      {.tool = "30", .startedAt = kNow - elapsedDays(30)},
      {.tool = QString(kLongestToolId + 1, u't'), .startedAt = kNow},
      {.tool = "t", .sizeBucket = QString(kLongestSizeBucket + 1, u's'), .startedAt = kNow}};
  ASSERT_TRUE(store().logBellSessions(ended, kNow));
  EXPECT_THAT(column("SELECT tool FROM bell_session_log"), ElementsAre("30"));
}

// An agent's row is written before the disk has it, on a connection that goes on waiting for the disk at every other
// commit; another connection reads it at once, and the flush that the agent's answer waits for then succeeds. The row's
// outcome may change after it is written.
TEST_F(TaviStoreTest, WritesAnAgentsRowAheadOfItsFlush) {
  const AccessLogStore log = store().accessLog();
  const Result<std::int64_t> id = log.appendUnflushed({.connectionId = "conn_a", .tool = "get_plans", .at = kNow});
  ASSERT_TRUE(id);
  EXPECT_THAT(column("PRAGMA synchronous"), ElementsAre("2"));
  ASSERT_TRUE(log.setOutcomeUnflushed(*id, McpAccessOutcome::failed));
  Result<TaviStore> other = TaviStore::open(scratch_.paths().database(), kScratchCipherKey);
  ASSERT_TRUE(other);
  EXPECT_THAT(selectColumn(other->db(), "SELECT id || ' ' || tool || ' ' || outcome FROM access_log"),
              ElementsAre(QString::number(*id) + " get_plans failed"));
  EXPECT_TRUE(waitFor(log.flush()));
  // Inside another transaction it is part of that one.
  ASSERT_TRUE(store().runInTransaction([&]() -> Result<> {
    TAVI_TRY(log.appendUnflushed({.connectionId = "conn_a", .at = kNow}));
    return {};
  }));
  EXPECT_THAT(column("PRAGMA synchronous"), ElementsAre("2"));
  EXPECT_THAT(column("SELECT count(*) FROM access_log"), ElementsAre("2"));
}

// However many callers without a token there are, the agents' own rows stay, and refusals take a row a minute.
TEST_F(TaviStoreTest, RefusedCallersPushOutNoAgentsRow) {
  const AccessLogStore log = store().accessLog();
  const McpAccessRow agentsRead{.connectionId = "conn_a", .agentName = "Codex", .tool = "get_plans", .at = kNow};
  ASSERT_TRUE(log.append(agentsRead));
  const auto refuse = [&](DateTime at, const QString& caller = "curl") {
    ASSERT_TRUE(log.append({.outcome = McpAccessOutcome::unauthorized, .at = at, .caller = caller}));
  };
  for (int second = 0; second < 90; ++second) refuse(kNow + seconds(second));
  refuse(kNow + 5s, "other");
  for (int minute = 2; minute < 2 + AccessLogStore::kMaxRefusedRows + 20; ++minute) refuse(kNow + minutes(minute));
  EXPECT_THAT(column("SELECT count(*) FROM access_log WHERE outcome = 'unauthorized'"),
              ElementsAre(QString::number(AccessLogStore::kMaxRefusedRows)));
  EXPECT_THAT(column("SELECT tool FROM access_log WHERE outcome = 'served'"), ElementsAre("get_plans"));

  ASSERT_TRUE(store().db().execute("DELETE FROM access_log WHERE outcome = 'unauthorized'"));
  for (int second = 0; second < 90; ++second) refuse(kNow + seconds(second));
  refuse(kNow + 61s, "other");
  EXPECT_THAT(column("SELECT caller || ' ' || calls FROM access_log WHERE connection_id = '' ORDER BY id"),
              ElementsAre("curl 60", "curl 30", "other 1"));
}

TEST_F(TaviStoreTest, RestoresABackupInPlaceOfTheStoredLists) {
  ASSERT_TRUE(writeCheckIns({noted("old", "before")}));
  const FullBackup backup{.startingModel = StartingModel{.completedAt = kNow},
                          .checkIns = {noted("a", "one"), noted("b", "two")},
                          .notices = {{.id = "n", .at = kNow}}};
  const auto restored = restoreFullBackup(store(), buildFullBackupBundle(backup, kNow));
  EXPECT_EQ(restored->restoreSummary(), "Restored 2 check-ins, 1 notice, and the starting model.");
  EXPECT_EQ(*store().readCheckIns(), backup.checkIns);
  EXPECT_EQ(*store().readNotices(), backup.notices);

  const Json bare = R"({"bundleFormat": "korvia_full_backup", "desktopTavi": {"check_ins": [3, null]}})"_json;
  EXPECT_EQ(restoreFullBackup(store(), bare)->restoreSummary(), "Restored 0 check-ins, 0 notices.");
  EXPECT_EQ(*store().readStartingModel(), backup.startingModel);
}

TEST_F(TaviStoreTest, ChangesNothingWhenARestoreFails) {
  ASSERT_TRUE(writeCheckIns({noted("old", "before")}));
  ASSERT_TRUE(store().db().executeScript(
      "CREATE TRIGGER refuse BEFORE INSERT ON notices BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  const auto withNotices = [](const Json& notices) -> Json {
    const JsonObject data{
        {"starting_model", JsonObject()}, {"check_ins", JsonArray{noted("new", "after")}}, {"notices", notices}};
    return JsonObject{{"bundleFormat", "korvia_full_backup"}, {"desktopTavi", data}};
  };
  const std::pair<Json, const char*> cases[] = {
      {R"({"desktopTavi": {}})"_json, "Not an Korvia backup bundle."},
      {R"({"bundleFormat": "korvia_full_backup"})"_json, "This bundle has no Tavi data (mobile-only bundle?)."},
      {withNotices("none"), "not a list"},
      {withNotices(R"([{"title": 3}])"_json), "title"},
      {withNotices(R"([{"id": "n"}])"_json), "refused"},
  };
  for (const auto& [bundle, message] : cases) {
    EXPECT_THAT(restoreFullBackup(store(), bundle).error().message.toStdString(), testing::HasSubstr(message));
    EXPECT_EQ(*store().readStartingModel(), std::nullopt);
    EXPECT_THAT(entries(), ElementsAre("old:checkinNote:before"));
  }

  ASSERT_TRUE(writeCheckIns({noted("new", "after")}));
  EXPECT_THAT(entries(), ElementsAre("new:checkinNote:after"));
}

}  // namespace
}  // namespace tavi
