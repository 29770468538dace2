#include "app/mcp/mcp_connection_store.h"

#include "app/store/model_store_file.h"
#include "base/files.h"
#include "base/log.h"
#include "base/paths.h"

namespace tavi {
namespace {

constexpr char kPortKey[] = "mcp_local_port";
constexpr int kDefaultPort = 8787;

int storedPort(const Json& value) {
  const int port = value.isInt() ? value.require<int>() : -1;
  return port >= 0 && port <= 65535 ? port : kDefaultPort;
}

Json connectionEntry(const McpAgentGrant& grant) {
  return JsonObject{{"id", grant.id},
                    {"client", grant.clientId},
                    {"displayName", grant.displayName},
                    {"token", grant.token},
                    {"scopes", kMcpScopes.ids(grant.scopes)}};
}

Result<> writeInPrivateFolder(const QString& path, const QByteArray& bytes) {
  TAVI_TRY(createFolder(parentFolder(path)));
  TAVI_TRY(setFileMode(parentFolder(path), kPrivateFolderMode));
  return writeFileAtomically(path, bytes);
}

}  // namespace

McpConnectionStore::McpConnectionStore(ModelStoreFile& settings, AccessLogStore accessLog, McpToolContext& runner,
                                       UsageAnalytics& usage, Clock& clock)
    : settings_(settings),
      clock_(clock),
      connectionFile_(korviaDirectory() + "/mcp.json"),
      grants_(settings, clock),
      accessLog_(accessLog),
      dispatcher_(runner, grants_, accessLog_, usage, clock),
      server_(dispatcher_, grants_, accessLog_, clock),
      accessLogChanges_(accessLog_.listen([this] { notifyListeners(); })) {}

McpConnectionStore::~McpConnectionStore() {
  if (!endpoint()) return;
  accessLogChanges_.cancel();
  server_.stop();
  writeConnectionFile();
}

void McpConnectionStore::start() {
  if (endpoint()) return;
  const Json stored = settings_.valueOf(kPortKey);
  const Result<int> port = server_.bind(storedPort(stored));
  failure_ = port ? std::nullopt : std::optional(port.error().message);
  if (port && stored != Json(*port)) settings_.setValue(kPortKey, *port);
  publish();
}

Result<McpAgentGrant> McpConnectionStore::pair(McpClientType client, const McpScopes& scopes) {
  Result<McpAgentGrant> grant = grants_.create(client, scopes);
  publish();
  return grant;
}

Result<> McpConnectionStore::updateScopes(const QString& id, const McpScopes& scopes) {
  Result<> stored = grants_.updateScopes(id, scopes);
  publish();
  return stored;
}

Result<> McpConnectionStore::revoke(const QString& id) {
  const QString revokedId = id;  // `id` may lie in the grant that is about to go.
  Result<> stored = grants_.remove(revokedId);
  accessLog_.forgetConnection(revokedId);
  publish();
  return stored;
}

McpServerStatus McpConnectionStore::status() const {
  if (failure_) return McpServerStatus::unavailable;
  if (!endpoint()) return McpServerStatus::starting;
  return connections().empty() ? McpServerStatus::ready : McpServerStatus::active;
}

void McpConnectionStore::publish() {
  writeConnectionFile();
  notifyListeners();
}

void McpConnectionStore::writeConnectionFile() const {
  const Json document = JsonObject{{"schema", 1},
                                   {"writtenAt", clock_.now().toUtc()},
                                   {"endpoint", endpoint()},
                                   {"connections", jsonArrayOf(connections(), connectionEntry)}};
  if (const Result<> written = writeInPrivateFolder(connectionFile_, document.dump(2) + '\n'); !written)
    logLine("[mcp] the connection file was not written: {}", written.error().message);
}

}  // namespace tavi
