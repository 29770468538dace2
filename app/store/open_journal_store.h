#pragma once

#include <QString>

#include <functional>
#include <future>
#include <memory>

#include "app/store/opening/cipher_key.h"
#include "app/store/store_paths.h"
#include "app/store/work_record_repository.h"
#include "base/clock.h"
#include "base/started_thread.h"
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

// The journal of a returning user, opened on a thread of its own as soon as the key that the Keychain is reading ahead
// comes, while the main thread goes on. Begin it only once no other copy can hold the journal and nothing will move it.
// Nothing is set aside on the thread: an opening that fails is left for the one that the start makes itself.
class JournalOpenedAhead {
 public:
  // Nothing happens unless an encrypted database is there, and then nothing unless the key is one.
  JournalOpenedAhead(std::function<std::optional<QString>()> keyAhead, const StorePaths& paths, DateTime now);
  ~JournalOpenedAhead();  // Waits for the thread.
  JournalOpenedAhead(const JournalOpenedAhead&) = delete;
  JournalOpenedAhead& operator=(const JournalOpenedAhead&) = delete;

  // The journal, waiting for it if need be, when it was opened at `paths` with `key`; once.
  std::optional<StoreOpened> take(const StorePaths& paths, const QString& key);

 private:
  struct Opening {
    QString key;
    StoreOpenResult opened;
  };
  QString folder_;
  std::future<std::optional<Opening>> opening_;
  StartedThread thread_;
};

// Opens the journal with its key from the Keychain and writes the launch log. Once for each process, after
// checkJournalKey. Without a key only a plain or a new database opens; it is encrypted by the first start that has one.
// `stored` is the key as the gate just read it, which spares the Keychain a second read.
Task<StoreOpenResult> openJournalStore(platform::SecretStore& secrets, const Clock& clock, StorePaths paths = {},
                                       std::optional<StoredCipherKey> stored = {},
                                       std::unique_ptr<JournalOpenedAhead> ahead = {});

// The same with the key at hand, and without the launch log. A database is set aside only when there is a key and the
// file's content is at fault: never for a full disk, a lock or a permission.
StoreOpenResult openRepository(const StorePaths& paths, const std::optional<QString>& cipherKey, DateTime now,
                               bool setsAside = true);

}  // namespace tavi
