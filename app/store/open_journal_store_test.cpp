#include "app/store/open_journal_store.h"

#include "app/model/testing/check_in_builder.h"
#include "app/store/opening/cipher_key.h"
#include "app/store/opening/database_file.h"
#include "app/store/testing/scratch_store.h"
#include "base/crypto.h"
#include "base/files.h"
#include "base/testing/testing.h"
#include "platform/testing/fake_secret_store.h"

namespace tavi {
namespace {

using testing::ElementsAre;

class OpenJournalStoreTest : public testing::Test {
 protected:
  StoreOpenResult open() { return waitFor(openJournalStore(secrets_, clock_, paths_)); }
  StoreOpened opened() { return *open(); }
  Json lastLaunch() { return *Json::parse(readFile(paths_.launchLog())->trimmed().split('\n').last()); }
  void writeJournal() { ASSERT_TRUE(opened()->store().writeCheckIns(checkIns_)); }

  const CapturedLog log_;
  const ScratchFolder folder_;
  const StorePaths paths_{folder_.path("korvia_tavi")};
  FakeClock clock_;
  platform::FakeSecretStore secrets_;
  const std::vector<CheckIn> checkIns_ = {checkInAt(clock_.now()).note("kites")};
};

TEST_F(OpenJournalStoreTest, MintsAKeyOnceAndLogsEachOpen) {
  folder_.write("korvia_tavi/launch_log.jsonl", QByteArray("{}\n \n").repeated(600));
  const QString sideDatabase = folder_.write("korvia_tavi/recall_index.db-wal", "old");
  writeJournal();
  EXPECT_EQ(lastLaunch()["keyOutcome"], "minted");
  EXPECT_EQ(lastLaunch()["storeExisted"], false);
  EXPECT_FALSE(fileExists(sideDatabase));

  const StoreOpened repository = opened();
  EXPECT_EQ(*repository->store().db().selectInteger("SELECT total_changes()"), 0);
  EXPECT_EQ(fileStatus(paths_.database() + "-wal")->size, 0);
  EXPECT_EQ(*repository->store().readCheckIns(), checkIns_);
  EXPECT_EQ(lastLaunch()["keyOutcome"], "found");
  EXPECT_EQ(lastLaunch()["storeBytes"], fileStatus(paths_.database())->size);
  EXPECT_EQ(readFile(paths_.launchLog())->count('\n'), 500);
}

TEST_F(OpenJournalStoreTest, LeavesAnEncryptedJournalAloneWhenItCannotOpenIt) {
  writeJournal();
  const QByteArray bytes = *readFile(paths_.database());
  const QString key = secrets_.items[kTaviStoreCipherKey];
  const auto expectLocked = [&](const char* keyOutcome, bool gate) {
    const auto itemsBefore = secrets_.items;
    EXPECT_EQ(waitFor(checkJournalKey(secrets_, paths_)).has_value(), gate);
    EXPECT_EQ(open().error().path, paths_.database());
    EXPECT_EQ(lastLaunch()["keyOutcome"], keyOutcome);
    EXPECT_TRUE(lastLaunch()["error"].isString());
    EXPECT_EQ(*readFile(paths_.database()), bytes);
    EXPECT_EQ(secrets_.items, itemsBefore);
  };

  secrets_.failReads = true;
  expectLocked("unavailable", false);

  secrets_.failReads = false;
  secrets_.items[kTaviStoreCipherKey] = key.toUpper();
  expectLocked("refusedOverExistingStore", true);

  secrets_.items[kTaviStoreCipherKey] = key;
  folder_.write("korvia_tavi/model_store.json/not-a-file", "");
  expectLocked("found", false);
  EXPECT_FALSE(log_.contains(key) || readFile(paths_.launchLog())->contains(key.toLatin1()));
}

TEST_F(OpenJournalStoreTest, OpensWithTheKeyAsTheGateReadIt) {
  writeJournal();
  const StoredCipherKey found = waitFor(readCipherKey(secrets_));
  secrets_.failReads = true;
  EXPECT_EQ(*(*waitFor(openJournalStore(secrets_, clock_, paths_, found)))->store().readCheckIns(), checkIns_);
  EXPECT_EQ(lastLaunch()["keyOutcome"], "found");

  const StoredCipherKey unavailable = waitFor(readCipherKey(secrets_));
  secrets_.failReads = false;
  EXPECT_FALSE(waitFor(openJournalStore(secrets_, clock_, paths_, unavailable)));
  EXPECT_EQ(lastLaunch()["keyOutcome"], "unavailable");
}

// The journal opens on a thread with a key read ahead, and serves only an opening with that same key. Nothing is set
// aside there: a key that does not open it leaves it as it was, for the start's own opening.
TEST_F(OpenJournalStoreTest, OpensAheadWhatTheSameKeyWouldOpen) {
  writeJournal();
  const QByteArray bytes = *readFile(paths_.database());
  const QString key = secrets_.items[kTaviStoreCipherKey];
  std::atomic<int> asked = 0;
  const auto ahead = [&](std::optional<QString> keyAhead) {
    return std::make_unique<JournalOpenedAhead>(
        [&asked, keyAhead, main = std::this_thread::get_id()] {
          if (std::this_thread::get_id() != main) ++asked;
          return keyAhead;
        },
        paths_, clock_.now());
  };

  std::unique_ptr<JournalOpenedAhead> opening = ahead(key);
  EXPECT_FALSE(opening->take(StorePaths{folder_.path("elsewhere")}, key));
  opening = ahead(key);
  EXPECT_FALSE(opening->take(paths_, kScratchCipherKey));
  opening = ahead(key);
  const std::optional<StoreOpened> taken = opening->take(paths_, key);
  ASSERT_TRUE(taken);
  EXPECT_EQ(*(*taken)->store().readCheckIns(), checkIns_);
  EXPECT_FALSE(opening->take(paths_, key)) << "Once";
  EXPECT_EQ(asked, 3);

  for (const std::optional<QString>& other : {std::optional<QString>(kScratchCipherKey), {"not a key"}, {}}) {
    opening = ahead(other);
    EXPECT_FALSE(opening->take(paths_, other.value_or(key)));
    for (const QString& name : *listFolder(paths_.folder)) EXPECT_FALSE(name.contains("unreadable")) << name;
    EXPECT_EQ(*readFile(paths_.database()), bytes);
    const StoreOpened repository = *waitFor(openJournalStore(secrets_, clock_, paths_, {}, ahead(other)));
    EXPECT_EQ(*repository->store().readCheckIns(), checkIns_);
    EXPECT_EQ(repository->quarantinedTo(), std::nullopt);
  }
  EXPECT_EQ(*(*waitFor(openJournalStore(secrets_, clock_, paths_, {}, ahead(key))))->store().readCheckIns(), checkIns_);
  EXPECT_EQ(lastLaunch()["keyOutcome"], "found");

  asked = 0;
  ASSERT_TRUE(removeFile(paths_.database()));
  EXPECT_FALSE(ahead(key)->take(paths_, key)) << "Only a journal that is there is opened ahead";
  ASSERT_TRUE(Database::open(paths_.database())->execute("CREATE TABLE t (x)"));
  EXPECT_FALSE(ahead(key)->take(paths_, key)) << "Only an encrypted one";
  EXPECT_EQ(asked, 0);
}

// The settings need no key: they are read on the thread while the Keychain still answers.
TEST_F(OpenJournalStoreTest, ReadsTheSettingsAheadWhileTheKeyIsAwaited) {
  writeJournal();
  ASSERT_TRUE(opened()->settings().setValue("mcp_local_port", 9000));
  const QString key = secrets_.items[kTaviStoreCipherKey];
  JournalOpenedAhead opening(
      [this, key] {
        EXPECT_TRUE(writeFileAtomically(paths_.settings(), R"({"mcp_local_port": 1})"));
        return std::optional(key);
      },
      paths_, clock_.now());
  const std::optional<StoreOpened> taken = opening.take(paths_, key);
  ASSERT_TRUE(taken);
  EXPECT_EQ((*taken)->settings().valueOf("mcp_local_port"), Json(9000));
  EXPECT_EQ(*(*taken)->store().readCheckIns(), checkIns_);
}

TEST_F(OpenJournalStoreTest, EncryptsAJournalBegunWithoutAKeychain) {
  secrets_.failWrites = true;
  writeJournal();
  EXPECT_EQ(lastLaunch()["keyOutcome"], "unavailable");
  EXPECT_EQ(databaseFileKind(paths_.database()), DatabaseFileKind::plain);

  secrets_.failWrites = false;
  const QString stale = folder_.write("korvia_tavi/tavi_store.db.encrypting", "half an export");
  EXPECT_FALSE(waitFor(checkJournalKey(secrets_, paths_)));
  EXPECT_EQ(*opened()->store().readCheckIns(), checkIns_);
  EXPECT_EQ(lastLaunch()["keyOutcome"], "minted");
  EXPECT_FALSE(readFile(paths_.database())->contains("kites"));
  EXPECT_FALSE(fileExists(stale));
}

TEST_F(OpenJournalStoreTest, KeepsTheSearchIndexInStepThroughEncryption) {
  secrets_.failReads = true;
  for (const char* id : {"first", "second", "first"}) {
    ASSERT_TRUE(opened()->store().journalIndex().insertJournalEntry({.id = id, .text = id + (' ' + newUuid())}));
  }
  secrets_.failReads = false;
  EXPECT_THAT(mapped(*opened()->store().journalIndex().recall("second", 5, clock_.now()), &JournalEntry::id),
              ElementsAre("second"));
}

TEST_F(OpenJournalStoreTest, MigratesAnOlderPlainLayout) {
  ASSERT_TRUE(createFolder(paths_.folder));
  ASSERT_TRUE(Database::open(paths_.database())->executeScript(R"(
    CREATE TABLE transcript_turns (conversation_id TEXT, turn_index INTEGER, role TEXT, content TEXT, feedback INTEGER);
    CREATE TABLE entries (id TEXT PRIMARY KEY, kind TEXT, at TEXT, text TEXT, conversation_id TEXT);
    CREATE TABLE access_log (id INTEGER PRIMARY KEY, connection_id, agent_name, tool, scope_id, outcome, at);
    CREATE VIRTUAL TABLE entries_fts USING fts5(text);
    INSERT INTO transcript_turns VALUES ('c', 0, 'user', 'hi', 1);
    INSERT INTO entries VALUES ('e', 'reflection', '2025-03-01', 'flying kites', NULL);
    INSERT INTO access_log VALUES (1, 'conn', 'Codex', '', '', 'served', '2025-03-01T00:00:00.000Z');
    PRAGMA user_version = 2)"));

  const StoreOpened repository = opened();
  TaviStore& store = repository->store();
  EXPECT_TRUE(store.encrypted());
  EXPECT_EQ(*store.db().selectInteger("PRAGMA user_version"), 3);
  EXPECT_EQ(store.journalIndex().recall("kite", 5, clock_.now())->size(), 1U);
  EXPECT_EQ(store.journalIndex().recall("what I wrote about kites", 5, clock_.now())->size(), 1U);
  EXPECT_EQ(*store.db().selectInteger("SELECT count(*) FROM sqlite_master WHERE name = 'idx_entries_kind_at'"), 1);
  EXPECT_EQ(*store.db().selectInteger("SELECT count(*) FROM sqlite_master WHERE name LIKE 'idx_access_log_%'"), 2);
  EXPECT_EQ(store.transcripts().readTurnFeedback("c")->at(0), TurnFeedbackRow{.helpful = true});
  EXPECT_EQ(store.accessLog().recent(5)->size(), 1U);
}

TEST_F(OpenJournalStoreTest, RetiresARecoveryManifestThatCannotCoverANewKey) {
  const QString manifest = folder_.write("korvia_tavi/tavi_recovery_manifest.json", "for a lost journal");
  writeJournal();
  EXPECT_FALSE(fileExists(manifest));
  EXPECT_TRUE(fileExists(fmt("{}.superseded-{}", manifest, clock_.now().millisecondsSinceEpoch())));
}

TEST_F(OpenJournalStoreTest, KeepsTheRecoveryManifestWithAJournalSealedUnderAnotherKey) {
  writeJournal();
  folder_.write("korvia_tavi/tavi_recovery_manifest.json", "its only key");
  secrets_.items[kTaviStoreCipherKey] = kScratchCipherKey;
  const QString setAside = opened()->quarantinedTo().value();
  EXPECT_EQ(readFile(setAside + "-recovery-manifest.json").valueOr({}), "its only key");
}

TEST_F(OpenJournalStoreTest, SetsAnUnreadableDatabaseAsideAndSaysSo) {
  secrets_.items[kTaviStoreCipherKey] = kScratchCipherKey;
  for (const QByteArray& bytes : {randomBytes(8192), QByteArray("SQLite format 3", 16) + randomBytes(8176)}) {
    clock_.advance(1s);
    const QString expected = fmt("{}.unreadable-{}", paths_.database(), clock_.now().millisecondsSinceEpoch());
    folder_.write("korvia_tavi/tavi_store.db", bytes);
    folder_.write("korvia_tavi/tavi_store.db-wal", "its log");

    const StoreOpened repository = opened();
    EXPECT_EQ(repository->quarantinedTo(), expected);
    EXPECT_EQ(lastLaunch()["quarantinedTo"], expected);
    EXPECT_EQ(readFile(expected).valueOr({}), bytes);
    EXPECT_EQ(readFile(expected + "-wal").valueOr({}), "its log");
    EXPECT_TRUE(repository->store().writeCheckIns(checkIns_));
  }
}

TEST_F(OpenJournalStoreTest, ImportsWhatOlderVersionsKeptInTheSettingsFile) {
  const QString settings = folder_.write("korvia_tavi/model_store.json", R"({
    "other": 1, "tavi_starting_model": {},
    "tavi_check_ins": [{"id": "good"}, {"id": "bad", "rating": "five"}, 7], "tavi_notices": [{"id": "n"}],
    "tavi_conversation_logs": [{"conversation_id": "c"}],
    "tavi_conversation_transcripts": {"c": [{"role": 4, "content": "hi"}, {"role": "assistant"}], "unlisted": [{}]},
    "tavi_import_walk_answers": [{"beat_id": "b", "day": "2025-03-03", "outcome": "recorded"},
                                 {"beat_id": "b", "day": "2025-03-03", "outcome": "skipped"}]})");
  {
    const StoreOpened repository = opened();
    TaviStore& store = repository->store();
    EXPECT_TRUE(*store.readStartingModel());
    EXPECT_THAT(mapped(*store.readCheckIns(), &CheckIn::id), ElementsAre("good"));
    EXPECT_EQ(store.readNotices()->size(), 1U);
    EXPECT_THAT(selectColumn(store.db(), "SELECT role || ':' || content FROM transcript_turns ORDER BY turn_index"),
                ElementsAre("user:hi", "assistant:"));
    EXPECT_EQ(*readJsonFile(settings), R"({"other": 1, "tavi_check_ins": [{"id": "bad", "rating": "five"}]})"_json);
  }

  folder_.write("korvia_tavi/model_store.json", R"({"tavi_check_ins": [{"id": "late"}],
    "tavi_import_walk_answers": [{"beat_id": "b", "day": "2025-03-03", "outcome": "no_memory"}]})");
  const StoreOpened repository = opened();
  EXPECT_THAT(mapped(*repository->store().readCheckIns(), &CheckIn::id), ElementsAre("good"));
  EXPECT_THAT(mapped(*repository->read(kinds::kImportWalkAnswers), &ImportWalkAnswer::outcome),
              ElementsAre(ImportWalkOutcome::recorded));
  EXPECT_EQ(*readJsonFile(settings), R"({"tavi_check_ins": [{"id": "late"}]})"_json);
}

TEST(TaviStoreOpen, TakesAKeyInEitherCaseAndNothingElse) {
  EXPECT_TRUE(TaviStore::open(Database::kInMemory, kScratchCipherKey.toUpper())->encrypted());
  for (const QString& key : {kScratchCipherKey + '\n', kScratchCipherKey.chopped(1) + '\'', QString()}) {
    EXPECT_EQ(TaviStore::open(Database::kInMemory, key).error().message, "cipherKeyHex must be 64 hex characters");
  }
}

}  // namespace
}  // namespace tavi
