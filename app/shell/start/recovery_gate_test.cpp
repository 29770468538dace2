#include "app/shell/start/recovery_gate.h"

#include "app/store/open_journal_store.h"
#include "app/store/opening/cipher_key.h"
#include "base/files.h"
#include "base/testing/testing.h"
#include "platform/testing/fake_secret_store.h"

namespace tavi {
namespace {

// The key of the bytes 0 to 15.
const QString kKeyText = "KT-000G4-0R40M-30E20-9185G-R38E1-WQS2W";

class RecoveryGateTest : public testing::Test {
 protected:
  StoreOpened open() { return *waitFor(openJournalStore(secrets_, clock_, paths_)); }

  // A journal with a record in it and a Recovery Key, on a machine whose Keychain is empty.
  QString moveJournal() {
    EXPECT_TRUE(open()->store().writeStartingModel({}));
    const QString text = *waitFor(service_.exportKey());
    secrets_.items.clear();
    return text;
  }

  RecoveryGate makeGate() {
    return {waitFor(checkJournalKey(secrets_, paths_)).value(), secrets_, clock_, [this] { ++starts_; }};
  }

  const CapturedLog log_;
  const ScratchFolder folder_;
  const StorePaths paths_{folder_.path()};
  FakeClock clock_;
  platform::FakeSecretStore secrets_;
  const RecoveryKeyService service_{secrets_, clock_, paths_};
  int starts_ = 0;
};

TEST_F(RecoveryGateTest, TheGateOpensAMovedJournalOnlyWithItsKey) {
  const QString text = moveJournal();
  RecoveryGate gate = makeGate();
  const auto tryKey = [&](const QString& entry) {
    gate.setEntry(entry);
    gate.open();
    drainEvents();
    return gate.error().value_or("");
  };
  ASSERT_TRUE(gate.asksForKey());
  EXPECT_EQ(tryKey("  "), "");
  EXPECT_TRUE(tryKey("KT-12345").startsWith("That doesn't read as a Recovery Key."));
  EXPECT_EQ(tryKey(kKeyText), "A real key, but not this journal's. The right one ends in …-" + text.last(5) + '.');

  secrets_.failWrites = true;
  EXPECT_TRUE(tryKey(text).contains("Keychain"));
  EXPECT_EQ(gate.openLabel(), "Open my journal");
  EXPECT_EQ(starts_, 0);

  secrets_.failWrites = false;
  gate.open();
  EXPECT_EQ(gate.openLabel(), "Opening…");
  gate.startFresh();
  drainEvents();
  gate.startFresh();
  EXPECT_EQ(starts_, 1);
  EXPECT_TRUE(*open()->store().readStartingModel());
}

TEST_F(RecoveryGateTest, TheGateFindsAManifestOrAKeyThatArrivesLate) {
  const QString text = moveJournal();
  ASSERT_TRUE(renameFile(paths_.recoveryManifest(), folder_.path("on-its-way")));
  RecoveryGate gate = makeGate();
  EXPECT_FALSE(gate.asksForKey());

  ASSERT_TRUE(renameFile(folder_.path("on-its-way"), paths_.recoveryManifest()));
  gate.checkAgain();
  drainEvents();
  EXPECT_TRUE(gate.asksForKey());
  EXPECT_EQ(starts_, 0);

  ASSERT_TRUE(waitFor(service_.restore(text)));
  gate.checkAgain();
  drainEvents();
  EXPECT_EQ(starts_, 1);
}

TEST_F(RecoveryGateTest, StartingFreshDeletesTheJournalAlone) {
  moveJournal();
  folder_.write("model_store.json", "{}");
  makeGate().startFresh();
  EXPECT_EQ(starts_, 1);
  EXPECT_EQ(*listFolder(folder_.path()), (QStringList{"launch_log.jsonl", "model_store.json"}));
  EXPECT_TRUE(*open()->store().hasNoCoreData());
}

}  // namespace
}  // namespace tavi
