#pragma once

#include <map>

#include "app/coach/bot_persona.h"
#include "base/http_client.h"

namespace tavi {

struct AccountServices;
class ModelStoreFile;

// The coach personas that the backend publishes, cached in the settings file so that the coach on this machine can
// follow them offline. It asks at most once a day, by version and entity tag, and falls back to the cached copy
// whenever the backend cannot be reached: no failure reaches the caller. Main thread only.
class BotPurposesClient {
 public:
  explicit BotPurposesClient(AccountServices& account);

  // The fresh or the cached persona.
  Task<std::optional<BotPersona>> personaFor(QString personaKey);
  // Without the network. A miss is remembered until a refresh stores that persona.
  std::optional<BotPersona> cachedPersona(const QString& personaKey);

 private:
  Task<std::optional<BotPersona>> refresh(QString key, std::optional<BotPersona> cached);
  void storeEtag(const HttpHeaders& headers);

  AccountServices& account_;
  ModelStoreFile& settings_;
  HttpClient http_;
  std::map<QString, std::optional<BotPersona>> memory_;
};

}  // namespace tavi
