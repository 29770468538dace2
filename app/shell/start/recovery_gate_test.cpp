#include "app/shell/start/recovery_gate.h"

#include "app/store/open_journal_store.h"
#include "app/store/opening/cipher_key.h"
#include "app/store/testing/journal_key_fixture.h"
#include "base/files.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

class RecoveryGateTest : public JournalKeyTest {
 protected:
  RecoveryGate makeGate() {
    return {waitFor(checkJournalKey(secrets_, paths_)).value(), secrets_, clock_, [this] { ++starts_; }};
  }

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
