#pragma once

#include <QStringList>

#include <vector>

#include "app/store/model_store_file.h"
#include "base/notifier.h"
#include "base/task.h"
#include "platform/secret_store.h"

namespace tavi {

// An account of a tool that the user connected with their own token. The tokens live in the Keychain only.
struct ContextConnection {
  QString providerId;  // "slack", "github" or "trello".
  QString id;          // Unique within the provider.
  QString label;
  QString token;
  QString secondToken;     // Trello's API key; empty for the others.
  QStringList scopeItems;  // Slack channel ids, GitHub "owner/name" repositories or Trello board ids.

  // Never with the tokens. Nothing for an element without its ids and label; the tokens start empty.
  Json toJson() const;
  static std::optional<ContextConnection> fromJson(const Json& json);

  // The time in microseconds, in base 36.
  static QString newId(DateTime now);

  bool operator==(const ContextConnection&) const = default;
};

inline constexpr char kContextConnectionsKey[] = "context_connections_meta";
// Where the settings value was put aside when it could not be read, before it was written anew.
inline constexpr char kUnreadableContextConnectionsKey[] = "context_connections_meta_unreadable";

QString contextTokenItem(const QString& providerId, const QString& id);
QString contextSecondTokenItem(const QString& providerId, const QString& id);

// The connected accounts: their list in the settings file, their tokens in the Keychain. Made once, filled by `load`,
// changed only by `save` and `remove`. Main thread only.
class ContextConnectionStore final : public ChangeNotifier {
 public:
  struct Provider {
    QString id;
    std::vector<ContextConnection> accounts;
  };

  ContextConnectionStore(ModelStoreFile& settings, platform::SecretStore& secrets)
      : settings_(settings), secrets_(secrets) {}

  // Reads the list and each account's tokens. An element that cannot be read is skipped and logged; an item that cannot
  // be read from the Keychain counts as missing.
  Task<> load();
  bool loaded() const { return loaded_; }

  const std::vector<Provider>& connections() const { return providers_; }
  // In stored order; empty when there are none.
  std::vector<ContextConnection> accounts(const QString& providerId) const;

  // Adds the account, or replaces the one with its id in place. Its tokens are written first and the list only once
  // both are in; when anything fails nothing changes, the items written for a new account are taken out again, and
  // the error says what could not be stored.
  Task<Result<>> save(ContextConnection connection);
  // Takes out every account of the provider with that id and both of its items; a failing delete is ignored.
  Task<Result<>> remove(QString providerId, QString id);

 private:
  void readList(const Json& value);
  Result<> writeList();
  Provider& provider(const QString& id);

  ModelStoreFile& settings_;
  platform::SecretStore& secrets_;
  std::vector<Provider> providers_;
  bool loaded_ = false;
  // The settings value as it was found, while it could not be read whole and has not been put aside yet.
  std::optional<Json> unreadable_;
};

}  // namespace tavi
