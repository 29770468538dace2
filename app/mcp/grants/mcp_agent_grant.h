#pragma once

#include "app/mcp/grants/mcp_scope.h"
#include "base/json.h"

namespace tavi {

enum class McpClientType { claudeDesktop, claudeCode, codex, cursor, vscode, chatgpt, other };

inline constexpr auto kMcpClientTypes = enumTable<McpClientType>({
    {McpClientType::claudeDesktop, "claudeDesktop", "Claude Desktop"},
    {McpClientType::claudeCode, "claudeCode", "Claude Code"},
    {McpClientType::codex, "codex", "Codex"},
    {McpClientType::cursor, "cursor", "Cursor"},
    {McpClientType::vscode, "vscode", "VS Code"},
    {McpClientType::chatgpt, "chatgpt", "ChatGPT"},
    {McpClientType::other, "other", "Other MCP client"},
});

// One paired agent.
struct McpAgentGrant {
  QString id;
  QString clientId;  // May name a client that this version does not know.
  QString displayName;
  QString token;  // A secret: it goes to the settings file and the connection file, and nowhere else.
  McpScopes scopes;
  DateTime grantedAt;
  std::optional<DateTime> lastActiveAt;

  McpClientType client() const { return kMcpClientTypes.fromId(clientId).value_or(McpClientType::other); }
  bool holds(McpScope scope) const;
  // Keeps each scope once.
  void setScopes(const McpScopes& chosen);

  Json toJson() const;
  // Throws JsonError for anything but a grant.
  static McpAgentGrant fromJson(const Json& json);
  bool operator==(const McpAgentGrant&) const = default;
};

}  // namespace tavi
