#include "app/mcp/grants/mcp_agent_grant.h"

#include "base/lists.h"

namespace tavi {

bool McpAgentGrant::holds(McpScope scope) const { return containsValue(scopes, scope); }

void McpAgentGrant::setScopes(const McpScopes& chosen) {
  McpScopes distinct;
  for (const McpScope scope : chosen)
    if (!containsValue(distinct, scope)) distinct.push_back(scope);
  scopes = std::move(distinct);
}

Json McpAgentGrant::toJson() const {
  QStringList scopeIds = kMcpScopes.ids(scopes);
  scopeIds.sort();
  return JsonObject{{"id", id},
                    {"clientId", clientId},
                    {"displayName", displayName},
                    {"token", token},
                    {"scopes", scopeIds},
                    {"grantedAt", grantedAt},
                    {"lastActiveAt", omitIfNull(lastActiveAt)}};
}

McpAgentGrant McpAgentGrant::fromJson(const Json& json) {
  McpAgentGrant grant{.id = json.require<QString>("id"),
                      .clientId = json.nullable<QString>("clientId").value_or("other"),
                      .displayName = json.nullable<QString>("displayName").value_or("Agent"),
                      .token = json.require<QString>("token"),
                      .grantedAt = json.require<DateTime>("grantedAt"),
                      .lastActiveAt = json.get<DateTime>("lastActiveAt")};
  grant.setScopes(kMcpScopes.fromIds(json.get<QStringList>("scopes", {})));
  return grant;
}

}  // namespace tavi
