#include "app/account/context/context_connection.h"

#include "base/log.h"
#include "base/text.h"

namespace tavi {
namespace {

QString base36(std::int64_t value) { return QString::number(qulonglong(std::max<std::int64_t>(value, 0)), 36); }

}  // namespace

Json ContextConnection::toJson() const {
  return JsonObject{{"providerId", providerId}, {"id", id}, {"label", label}, {"scopeItems", scopeItems}};
}

std::optional<ContextConnection> ContextConnection::fromJson(const Json& json) {
  const auto providerId = json.get<QString>("providerId");
  const auto id = json.get<QString>("id");
  const auto label = json.get<QString>("label");
  if (!providerId || !id || !label || id->isEmpty()) return std::nullopt;
  return ContextConnection{.providerId = *providerId,
                           .id = *id,
                           .label = *label,
                           .scopeItems = json.get<QStringList>("scopeItems").value_or(QStringList())};
}

QString ContextConnection::newId(DateTime now) { return base36(now.microsecondsSinceEpoch()); }

QString contextTokenItem(const QString& providerId, const QString& id) { return "kCtxToken_" + providerId + "_" + id; }

QString contextSecondTokenItem(const QString& providerId, const QString& id) {
  return "kCtxToken2_" + providerId + "_" + id;
}

Task<> ContextConnectionStore::load() {
  const Json value = settings_.valueOf(kContextConnectionsKey);
  if (const auto text = value.as<QString>(); text && !text->isEmpty()) {
    providers_.clear();
    readList(value);
  }
  for (Provider& provider : providers_) {
    for (ContextConnection& connection : provider.accounts) {
      const auto first = co_await secrets_.read(contextTokenItem(connection.providerId, connection.id));
      std::optional<QString> second;
      if (first)
        second = (co_await secrets_.read(contextSecondTokenItem(connection.providerId, connection.id))).valueOr({});
      if (first && *first) connection.token = **first;
      if (second) connection.secondToken = *second;
    }
  }
  loaded_ = true;
  notifyListeners();
}

void ContextConnectionStore::readList(const Json& value) {
  const auto parsed = Json::parse(value.as<QString>().value_or(""));
  if (!parsed || !parsed->isObject()) {
    logLine("[context-connections] the stored accounts could not be read: {}",
            parsed ? QString("not an object") : parsed.error().message);
    unreadable_ = value;
    return;
  }
  bool skipped = false;
  for (const auto& [providerId, list] : parsed->members()) {
    if (!list.isArray()) {
      logLine("[context-connections] skipped the accounts of {}: not a list", providerId);
      skipped = true;
      continue;
    }
    Provider& into = provider(providerId);
    for (const Json& element : list.items()) {
      if (auto connection = ContextConnection::fromJson(element)) {
        into.accounts.push_back(std::move(*connection));
      } else {
        logLine("[context-connections] skipped an account of {} that could not be read", providerId);
        skipped = true;
      }
    }
  }
  if (skipped) unreadable_ = value;
}

std::vector<ContextConnection> ContextConnectionStore::accounts(const QString& providerId) const {
  for (const Provider& provider : providers_) {
    if (provider.id == providerId) return provider.accounts;
  }
  return {};
}

ContextConnectionStore::Provider& ContextConnectionStore::provider(const QString& id) {
  for (Provider& provider : providers_) {
    if (provider.id == id) return provider;
  }
  return providers_.emplace_back(Provider{.id = id});
}

Result<> ContextConnectionStore::writeList() {
  // Put aside in the same write, or in the next one that succeeds.
  if (unreadable_ && !settings_.valueOf(kUnreadableContextConnectionsKey).isString())
    (void)settings_.setValue(kUnreadableContextConnectionsKey, *unreadable_);
  const Json previous = settings_.valueOf(kContextConnectionsKey);
  JsonObject object;
  for (const Provider& provider : providers_) object.append(provider.id, provider.accounts);
  if (!settings_.setValue(kContextConnectionsKey, Json(object).dumpText())) {
    // The file keeps a change that it could not write; this one is not to be made.
    (void)(previous.isAbsent() ? settings_.remove(kContextConnectionsKey)
                               : settings_.setValue(kContextConnectionsKey, previous));
    return Error{"The settings file could not be written."};
  }
  unreadable_.reset();
  return {};
}

Task<Result<>> ContextConnectionStore::save(ContextConnection connection) {
  const QString providerId = connection.providerId;
  const QString firstItem = contextTokenItem(providerId, connection.id);
  const QString secondItem = contextSecondTokenItem(providerId, connection.id);
  std::vector<ContextConnection>& accounts = provider(providerId).accounts;
  const bool isNew = std::ranges::none_of(accounts, [&](const auto& entry) { return entry.id == connection.id; });
  const auto undo = [&]() -> Task<> {
    if (!isNew) co_return;
    (void)co_await secrets_.remove(firstItem);
    (void)co_await secrets_.remove(secondItem);
  };

  if (const Result<> written = co_await secrets_.write(firstItem, connection.token); !written) {
    co_await undo();
    co_return Error{"The Keychain did not take the token: " + written.error().message};
  }
  if (connection.secondToken.isEmpty()) {
    (void)co_await secrets_.remove(secondItem);
  } else if (const Result<> written = co_await secrets_.write(secondItem, connection.secondToken); !written) {
    co_await undo();
    co_return Error{"The Keychain did not take the second token: " + written.error().message};
  }

  // Found again, since the list may have changed while the Keychain was being written.
  const std::vector<Provider> before = providers_;
  std::vector<ContextConnection>& list = provider(providerId).accounts;
  const auto same = std::ranges::find(list, connection.id, &ContextConnection::id);
  if (same != list.end()) {
    *same = connection;
  } else {
    list.push_back(connection);
  }
  if (Result<> stored = writeList(); !stored) {
    providers_ = before;
    co_await undo();
    co_return stored;
  }
  notifyListeners();
  co_return {};
}

Task<Result<>> ContextConnectionStore::remove(QString providerId, QString id) {
  std::erase_if(provider(providerId).accounts, [&](const auto& entry) { return entry.id == id; });
  (void)co_await secrets_.remove(contextTokenItem(providerId, id));
  (void)co_await secrets_.remove(contextSecondTokenItem(providerId, id));
  const Result<> stored = writeList();
  notifyListeners();
  co_return stored;
}

}  // namespace tavi
