#include "app/coach/bot_purposes_client.h"

#include "app/account/account_services.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr char kLastCheckedKey[] = "kBotPurposesLastChecked";
constexpr char kEtagKey[] = "kBotPurposesEtag";
constexpr char kVersionKey[] = "kBotPurposesVersion";
constexpr char kPersonaKeyPrefix[] = "kBotPurposesPersona.";
constexpr Duration kCheckInterval = 24h;
constexpr Duration kRequestLimit = 10s;

std::optional<BotPersona> personaFromText(const QString& body) {
  if (body.isEmpty()) return std::nullopt;
  const auto json = Json::parse(body);
  return json && json->isObject() ? BotPersona::fromJson(*json) : std::nullopt;
}

}  // namespace

BotPurposesClient::BotPurposesClient(AccountServices& account)
    : account_(account), settings_(account.settings), http_(account.config.certificatePins) {}

std::optional<BotPersona> BotPurposesClient::cachedPersona(const QString& personaKey) {
  const QString key = trim(personaKey);
  if (key.isEmpty()) return std::nullopt;
  if (const auto known = memory_.find(key); known != memory_.end()) return known->second;
  return memory_[key] = personaFromText(settings_.valueOf(kPersonaKeyPrefix + key).as<QString>().value_or(""));
}

Task<std::optional<BotPersona>> BotPurposesClient::personaFor(QString personaKey) {
  const QString key = trim(personaKey);
  if (key.isEmpty()) co_return std::nullopt;
  const std::optional<BotPersona> cached = cachedPersona(key);
  const auto lastChecked = settings_.valueOf(kLastCheckedKey).as<DateTime>();
  if (cached && lastChecked && account_.clock.now() - *lastChecked < kCheckInterval) co_return cached;
  co_return co_await refresh(key, cached);
}

Task<std::optional<BotPersona>> BotPurposesClient::refresh(QString key, std::optional<BotPersona> cached) {
  const QString base = account_.config.apiBaseUrl;
  const auto personaPath = urlPath({"v1", "bot-purposes", "personas", key});
  if (base.isEmpty() || !personaPath) co_return cached;
  const auto credentials = co_await account_.session.sessionAuthHeaders();
  if (!credentials) co_return cached;
  HttpHeaders headers = *credentials;
  const QString etag = trim(settings_.valueOf(kEtagKey).as<QString>().value_or(""));
  if (cached && !etag.isEmpty()) headers.set("If-None-Match", etag);

  const auto version =
      co_await http_.send({.url = base + "/v1/bot-purposes/version", .headers = headers, .timeout = kRequestLimit});
  if (!version) co_return cached;
  if (version->status == 304 && cached) {
    settings_.setValue(kLastCheckedKey, account_.clock.now());
    co_return cached;
  }
  if (version->status != 200) co_return cached;
  const auto versionJson = Json::parse(version->body);
  if (!versionJson) co_return cached;
  const QString published = trim((*versionJson)["version"].as<QString>().value_or(""));
  if (cached && published == settings_.valueOf(kVersionKey).as<QString>()) {
    storeEtag(version->headers);
    settings_.setValue(kLastCheckedKey, account_.clock.now());
    co_return cached;
  }

  HttpHeaders personaHeaders = *credentials;
  const auto body =
      co_await http_.send({.url = base + *personaPath, .headers = personaHeaders, .timeout = kRequestLimit});
  if (!body || body->status != 200) co_return cached;
  const QString text = QString::fromUtf8(body->body);
  auto persona = personaFromText(text);
  if (!persona) co_return cached;
  settings_.setValues({{kPersonaKeyPrefix + key, text},
                       {kVersionKey, published.isEmpty() ? persona->version : published},
                       {kLastCheckedKey, account_.clock.now()}});
  storeEtag(body->headers.value("ETag") ? body->headers : version->headers);
  memory_[key] = persona;
  co_return persona;
}

void BotPurposesClient::storeEtag(const HttpHeaders& headers) {
  if (const QString etag = trim(headers.value("ETag").value_or("")); !etag.isEmpty())
    settings_.setValue(kEtagKey, etag);
}

}  // namespace tavi
