#pragma once

#include <QString>

#include <optional>

#include "app/store/store_paths.h"
#include "base/enum_table.h"
#include "platform/secret_store.h"

// The journal's key: 32 random bytes as 64 lower-case hexadecimal digits, kept only in the Keychain.
namespace tavi {

inline constexpr char kTaviStoreCipherKey[] = "kTaviStoreCipherKey";

enum class CipherKeyOutcome { found, minted, refusedOverExistingStore, unavailable };

inline constexpr auto kCipherKeyOutcomes = enumTable<CipherKeyOutcome>({
    {CipherKeyOutcome::found, "found"},
    {CipherKeyOutcome::minted, "minted"},
    {CipherKeyOutcome::refusedOverExistingStore, "refusedOverExistingStore"},
    {CipherKeyOutcome::unavailable, "unavailable"},
});

struct CipherKeyResult {
  CipherKeyOutcome outcome;
  std::optional<QString> key;  // When found or minted.
  std::optional<Error> error;  // When unavailable.
};

QString mintCipherKey();
bool isCipherKey(const std::optional<QString>& text);

// What the Keychain holds under the journal's key: the text, nothing, or why it could not say.
using StoredCipherKey = Result<std::optional<QString>>;

Task<StoredCipherKey> readCipherKey(platform::SecretStore& secrets);

// The stored key, or else a new one, which is stored first. None is minted beside a file that may be encrypted.
// `stored` is a read made just before, as by the start's gate; without it the Keychain is asked.
Task<CipherKeyResult> obtainCipherKey(platform::SecretStore& secrets, QString databasePath,
                                      std::optional<StoredCipherKey> stored = {});

bool needsRecoveryGate(const StorePaths& paths, const std::optional<QString>& storedKey);

// The store folder, when it holds an encrypted journal and the Keychain says that it has no key for it. An
// unavailable Keychain asks for no gate.
Task<std::optional<QString>> checkJournalKey(platform::SecretStore& secrets, StorePaths paths = {});
// The same for what a read gave.
std::optional<QString> folderWithoutKey(const StoredCipherKey& stored, const StorePaths& paths = {});

}  // namespace tavi
