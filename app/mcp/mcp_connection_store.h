#pragma once

#include "app/mcp/endpoint/mcp_local_server.h"

namespace tavi {

enum class McpServerStatus {
  starting,
  ready,
  active,  // Ready, with an agent paired.
  unavailable,
};

// The local endpoint as the app sees it: who is paired, what they may read and what they have read. It keeps
// `.korvia/mcp.json`, from which agents' configurations learn the URL and their token, in step. Notifies after every
// change. What it is given outlives it.
class McpConnectionStore : public ChangeNotifier {
 public:
  McpConnectionStore(ModelStoreFile& settings, AccessLogStore accessLog, McpToolContext& runner, UsageAnalytics& usage,
                     Clock& clock);
  ~McpConnectionStore();

  // Binds the port that worked last time, or one of the next. When all are taken, `failure` says so.
  void start();

  // Each fails when the change could not be stored. It then holds only until the app quits, and the user must be told.
  Result<McpAgentGrant> pair(McpClientType client, const McpScopes& scopes);
  Result<> updateScopes(const QString& id, const McpScopes& scopes);
  // Forgets the agent's reads too.
  Result<> revoke(const QString& id);

  McpServerStatus status() const;
  std::optional<QString> endpoint() const { return server_.endpoint(); }
  const std::optional<QString>& failure() const { return failure_; }
  // Oldest first.
  const std::vector<McpAgentGrant>& connections() const { return grants_.grants(); }
  // Newest first.
  const std::vector<McpAccessRow>& recentAccess() const { return accessLog_.recent(); }

 private:
  void publish();
  void writeConnectionFile() const;

  ModelStoreFile& settings_;
  const Clock& clock_;
  QString connectionFile_;
  McpGrantStore grants_;
  McpAccessLog accessLog_;
  McpDispatcher dispatcher_;
  McpLocalServer server_;
  std::optional<QString> failure_;
  Subscription accessLogChanges_;
};

}  // namespace tavi
