#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace tavi::platform {

enum class KeychainJob { read, write, remove };

// How a QtKeychain job ended: the item was not there, it failed with this text, or it read this text (empty after a
// write or a removal).
struct KeychainOutcome {
  bool isFound = true;
  std::optional<QString> error;
  QString text;
};

}  // namespace tavi::platform

// Starts a QtKeychain job on the item `key` of `service`, with `text` for a write, and calls `done` from the event loop
// once it has ended. In the library libtavi_keychain.so (platform/linux/keychain), which is opened on the first job
// (base/lazy_library.h): QtKeychain and its ~350 symbol lookups stay off the start, which reads an unlocked item from
// the Secret Service directly.
extern "C" void taviStartKeychainJob(tavi::platform::KeychainJob job, const QString& service, const QString& key,
                                     const QString& text, std::function<void(tavi::platform::KeychainOutcome)> done);
