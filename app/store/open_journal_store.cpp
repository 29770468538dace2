#include "app/store/open_journal_store.h"

#include "app/store/opening/cipher_key.h"
#include "app/store/opening/database_file.h"
#include "app/store/opening/launch_log.h"
#include "app/store/opening/legacy_import.h"
#include "base/files.h"
#include "base/log.h"

namespace tavi {
namespace {

Result<TaviStore> openOrSetAside(const QString& path, const std::optional<QString>& key, DateTime now, bool setsAside,
                                 std::optional<QString>& quarantinedTo) {
  auto store = TaviStore::open(path, key);
  if (store || !key || !setsAside || !isUnreadableDatabase(store.error())) return store;
  quarantinedTo = quarantineUnreadableStore(path, now);
  if (!quarantinedTo) return store;
  logLine("[store] set aside as {}: {}", *quarantinedTo, store.error().message);
  return TaviStore::open(path, key);
}

// The manifest may hold the only key to a journal that was set aside, and the next Recovery Key would replace it.
void keepManifestBeside(const QString& setAside, const StorePaths& paths) {
  const auto manifest = readFile(paths.recoveryManifest());
  if (!manifest) return;
  const Result<> kept = writeFileAtomically(setAside + "-recovery-manifest.json", *manifest);
  if (!kept) logLine("[store] recovery manifest not copied: {}", kept.error().message);
}

// A manifest from before the key was minted seals another key. In place, it would pass for this journal's safeguard.
void retireManifest(const StorePaths& paths, DateTime now) {
  const QString manifest = paths.recoveryManifest();
  if (!fileExists(manifest)) return;
  const Result<> moved = renameFile(manifest, fmt("{}.superseded-{}", manifest, now.millisecondsSinceEpoch()));
  if (!moved) logLine("[store] old recovery manifest not set aside: {}", moved.error().message);
}

void deleteOlderSideDatabases(const QString& folder) {
  for (const char* name : {"/recall_index.db", "/mcp_access_log.db"}) {
    for (const QString& file : withCompanions(folder + name)) std::ignore = removeFile(file);
  }
}

// The settings are read before the journal is opened; they may be read ahead, while the key is awaited.
StoreOpenResult openRepositoryWith(Result<ModelStoreFile> settings, const StorePaths& paths,
                                   const std::optional<QString>& cipherKey, DateTime now, bool setsAside) {
  std::optional<QString> quarantinedTo;
  const auto failure = [&](const Error& error) { return StoreOpenFailed{paths.database(), quarantinedTo, error}; };

  if (!settings) return failure(settings.error());
  auto store = openOrSetAside(paths.database(), cipherKey, now, setsAside, quarantinedTo);
  if (quarantinedTo) keepManifestBeside(*quarantinedTo, paths);
  if (!store) return failure(store.error());
  for (const QString& file : withCompanions(paths.database())) std::ignore = setFileMode(file, kPrivateFileMode);

  auto repository = std::make_unique<WorkRecordRepository>(std::move(*settings), std::move(*store), quarantinedTo);
  // Going on without it would let the first new record shut the import out for good.
  if (const Result<> imported = importLegacyModelStore(*repository, now); !imported) return failure(imported.error());
  migrateLegacyRecordLists(*repository);
  deleteOlderSideDatabases(paths.folder);
  return repository;
}

}  // namespace

StoreOpenResult openRepository(const StorePaths& paths, const std::optional<QString>& cipherKey, DateTime now,
                               bool setsAside) {
  if (const Result<> created = createFolder(paths.folder); !created)
    return StoreOpenFailed{paths.database(), std::nullopt, created.error()};
  return openRepositoryWith(ModelStoreFile::read(paths.settings()), paths, cipherKey, now, setsAside);
}

JournalOpenedAhead::JournalOpenedAhead(std::function<std::optional<QString>()> keyAhead, const StorePaths& paths,
                                       DateTime now)
    : folder_(paths.folder) {
  if (!keyAhead || databaseFileKind(paths.database()) != DatabaseFileKind::encrypted) return;
  std::packaged_task<std::optional<Opening>()> open([keyAhead = std::move(keyAhead), paths, now] {
    // The settings need no key, so they are read while the Keychain answers: a week of the activity that they keep
    // can take a millisecond or more.
    Result<ModelStoreFile> settings = ModelStoreFile::read(paths.settings());
    std::optional<QString> key = keyAhead();
    if (!isCipherKey(key)) return std::optional<Opening>();
    StoreOpenResult opened = openRepositoryWith(std::move(settings), paths, *key, now, /*setsAside=*/false);
    return std::optional<Opening>(Opening{*std::move(key), std::move(opened)});
  });
  opening_ = open.get_future();
  thread_ = StartedThread(std::move(open));
}

JournalOpenedAhead::~JournalOpenedAhead() = default;

std::optional<StoreOpened> JournalOpenedAhead::take(const StorePaths& paths, const QString& key) {
  if (!opening_.valid() || paths.folder != folder_) return std::nullopt;
  std::optional<Opening> opening = opening_.get();
  if (!opening || opening->key != key || !opening->opened) return std::nullopt;
  return *std::move(opening->opened);
}

Task<StoreOpenResult> openJournalStore(platform::SecretStore& secrets, const Clock& clock, StorePaths paths,
                                       std::optional<StoredCipherKey> stored,
                                       std::unique_ptr<JournalOpenedAhead> ahead) {
  const bool existed = fileExists(paths.database());
  const CipherKeyResult key = co_await obtainCipherKey(secrets, paths.database(), std::move(stored));
  if (key.outcome == CipherKeyOutcome::minted) retireManifest(paths, clock.now());
  std::optional<StoreOpened> openedAhead;
  if (ahead && key.key) openedAhead = ahead->take(paths, *key.key);
  ahead.reset();
  StoreOpenResult opened =
      openedAhead ? StoreOpenResult(*std::move(openedAhead)) : openRepository(paths, key.key, clock.now());

  LaunchLogEntry entry{.at = clock.now(), .keyOutcome = key.outcome, .storeExisted = existed, .error = key.error};
  entry.quarantinedTo = opened ? (*opened)->quarantinedTo() : opened.error().quarantinedTo;
  if (!opened && !entry.error) entry.error = opened.error().error;
  if (entry.error) logLine("[store] {}: {}", opened ? "opened without a key" : "not opened", entry.error->message);
  writeLaunchLog(paths, entry);
  co_return opened;
}

}  // namespace tavi
