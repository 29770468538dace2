#pragma once

#include "app/mcp/grants/mcp_agent_grant.h"
#include "base/clock.h"

namespace tavi {

class ModelStoreFile;

// The paired agents, kept in the settings file. A change that cannot be stored is reported, and holds until the app
// quits: a revoked token is dead at once either way.
class McpGrantStore {
 public:
  // A stored grant that cannot be read is skipped.
  McpGrantStore(ModelStoreFile& settings, Clock& clock);
  ~McpGrantStore();

  // Oldest first.
  const std::vector<McpAgentGrant>& grants() const { return grants_; }

  // The time taken tells nothing of the tokens.
  std::optional<McpAgentGrant> findByToken(const QString& token) const;

  Result<McpAgentGrant> create(McpClientType client, const McpScopes& scopes);
  // Both ignore an unknown id.
  Result<> updateScopes(const QString& id, const McpScopes& scopes);
  Result<> remove(const QString& id);

  // Notes a served call. It is stored a moment later, so that no answer waits for the disk.
  void touch(const QString& id);

 private:
  McpAgentGrant* find(const QString& id);
  QString newId();
  Result<> persist();

  ModelStoreFile& settings_;
  Clock& clock_;
  std::vector<McpAgentGrant> grants_;
  Timer pendingSave_{clock_};
};

}  // namespace tavi
