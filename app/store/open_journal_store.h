#pragma once

#include <QString>

#include <memory>

#include "app/store/opening/cipher_key.h"
#include "app/store/store_paths.h"
#include "app/store/work_record_repository.h"
#include "base/clock.h"
#include "platform/secret_store.h"

namespace tavi {

// The repository's `quarantinedTo` says whether the user must first be told of a database that was set aside.
using StoreOpened = std::unique_ptr<WorkRecordRepository>;

struct StoreOpenFailed {
  QString path;
  std::optional<QString> quarantinedTo;  // In the rare case that a database was set aside and no new one could be made.
  Error error;
};

using StoreOpenResult = Result<StoreOpened, StoreOpenFailed>;

// Opens the journal with its key from the Keychain and writes the launch log. Once for each process, after
// checkJournalKey. Without a key only a plain or a new database opens; it is encrypted by the first start that has one.
// `stored` is the key as the gate just read it, which spares the Keychain a second read.
Task<StoreOpenResult> openJournalStore(platform::SecretStore& secrets, const Clock& clock, StorePaths paths = {},
                                       std::optional<StoredCipherKey> stored = {});

// The same with the key at hand, and without the launch log. A database is set aside only when there is a key and the
// file's content is at fault: never for a full disk, a lock or a permission.
StoreOpenResult openRepository(const StorePaths& paths, const std::optional<QString>& cipherKey, DateTime now);

}  // namespace tavi
