#include "app/mcp/grants/mcp_grant_store.h"

#include "app/store/model_store_file.h"
#include "base/crypto.h"
#include "base/lists.h"

namespace tavi {
namespace {

constexpr char kGrantsKey[] = "mcp_local_agent_grants";
constexpr int kTokenBytes = 32;
constexpr int kIdBytes = 4;
constexpr Duration kTouchSaveDelay = 500ms;

}  // namespace

McpGrantStore::McpGrantStore(ModelStoreFile& settings, Clock& clock) : settings_(settings), clock_(clock) {
  const Json stored = settings.valueOf(kGrantsKey);
  for (const Json& item : stored.items()) {
    const auto grant = item.as<McpAgentGrant>();
    if (!grant) continue;
    if (McpAgentGrant* earlier = find(grant->id))
      *earlier = *grant;
    else
      grants_.push_back(*grant);
  }
  sortBy(grants_, &McpAgentGrant::grantedAt);
}

McpGrantStore::~McpGrantStore() {
  if (pendingSave_.isActive()) static_cast<void>(persist());
}

std::optional<McpAgentGrant> McpGrantStore::findByToken(const QString& token) const {
  if (token.isEmpty()) return std::nullopt;
  const QByteArray presented = token.toUtf8();
  std::optional<McpAgentGrant> match;
  for (const McpAgentGrant& grant : grants_)
    if (constantTimeEquals(grant.token.toUtf8(), presented)) match = grant;
  return match;
}

Result<McpAgentGrant> McpGrantStore::create(McpClientType client, const McpScopes& scopes) {
  McpAgentGrant grant{.id = newId(),
                      .clientId = kMcpClientTypes.id(client),
                      .displayName = kMcpClientTypes.label(client),
                      .token = base64Url(randomBytes(kTokenBytes)),
                      .grantedAt = clock_.now()};
  grant.setScopes(scopes);
  grants_.push_back(grant);
  sortBy(grants_, &McpAgentGrant::grantedAt);
  TAVI_TRY(persist());
  return grant;
}

Result<> McpGrantStore::updateScopes(const QString& id, const McpScopes& scopes) {
  McpAgentGrant* grant = find(id);
  if (!grant) return {};
  grant->setScopes(scopes);
  return persist();
}

// Stores even when the id is unknown: it may be a second try after a failed write.
Result<> McpGrantStore::remove(const QString& id) {
  std::erase_if(grants_, [id](const McpAgentGrant& grant) { return grant.id == id; });
  return persist();
}

void McpGrantStore::touch(const QString& id) {
  McpAgentGrant* grant = find(id);
  if (!grant) return;
  grant->lastActiveAt = clock_.now();
  if (!pendingSave_.isActive()) pendingSave_.once(kTouchSaveDelay, [this] { static_cast<void>(persist()); });
}

McpAgentGrant* McpGrantStore::find(const QString& id) {
  const auto grant = std::ranges::find(grants_, id, &McpAgentGrant::id);
  return grant == grants_.end() ? nullptr : &*grant;
}

QString McpGrantStore::newId() {
  for (;;)
    if (QString id = "conn_" + QString::fromLatin1(randomBytes(kIdBytes).toHex()); !find(id)) return id;
}

Result<> McpGrantStore::persist() {
  pendingSave_.cancel();
  if (settings_.setValue(kGrantsKey, grants_)) return {};
  return Error{"The settings file could not be written, so this change lasts only until Tavi quits."};
}

}  // namespace tavi
