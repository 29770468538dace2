#pragma once

#include "app/store/open_journal_store.h"
#include "app/store/recovery/recovery_key_service.h"
#include "base/testing/testing.h"
#include "platform/testing/fake_secret_store.h"

namespace tavi {

// The Recovery Key of the bytes 0 to 15.
inline const QString kKeyText = "KT-000G4-0R40M-30E20-9185G-R38E1-WQS2W";

// A journal in a folder of its own, its Recovery Key service and a Keychain in memory.
class JournalKeyTest : public testing::Test {
 protected:
  StoreOpened open() { return *waitFor(openJournalStore(secrets_, clock_, paths_)); }

  // A journal with a record in it and a Recovery Key, on a machine whose Keychain is empty.
  QString moveJournal() {
    EXPECT_TRUE(open()->store().writeStartingModel({}));
    const QString text = *waitFor(service_.exportKey());
    secrets_.items.clear();
    return text;
  }

  const CapturedLog log_;
  const ScratchFolder folder_;
  const StorePaths paths_{folder_.path()};
  FakeClock clock_;
  platform::FakeSecretStore secrets_;
  const RecoveryKeyService service_{secrets_, clock_, paths_};
};

}  // namespace tavi
