#include "app/screens/connections/agent_access/client_setup.h"

namespace tavi {
namespace {

// In each snippet %1 is the endpoint and %2 the token. Neither holds anything that JSON, TOML or a shell would read.
constexpr char kClaudeCodeCommand[] = R"(claude mcp add --transport http --scope user tavi %1 \
  --header "Authorization: Bearer %2")";

// Its configuration file can only start programs. The header comes from the environment, to stay out of `ps`.
constexpr char kClaudeDesktopJson[] = R"({
  "mcpServers": {
    "tavi": {
      "command": "npx",
      "args": ["-y", "mcp-remote", "%1",
               "--header", "Authorization:${TAVI_AUTH}"],
      "env": { "TAVI_AUTH": "Bearer %2" }
    }
  }
})";

constexpr char kCodexToml[] = R"([mcp_servers.tavi]
url = "%1"
http_headers = { Authorization = "Bearer %2" })";

constexpr char kCursorJson[] = R"({
  "mcpServers": {
    "tavi": {
      "url": "%1",
      "headers": { "Authorization": "Bearer %2" }
    }
  }
})";

constexpr char kVsCodeJson[] = R"({
  "servers": {
    "tavi": {
      "type": "http",
      "url": "%1",
      "headers": { "Authorization": "Bearer %2" }
    }
  }
})";

constexpr char kPlainSettings[] = R"(Transport  Streamable HTTP
URL        %1
Header     Authorization: Bearer %2)";

McpClientSetup templateFor(McpClientType client) {
  switch (client) {
    case McpClientType::claudeDesktop:
      return {
          "Add this to ~/.config/Claude/claude_desktop_config.json and restart Claude Desktop. It connects through "
          "mcp-remote, a bridge from npm that needs Node.js.",
          kClaudeDesktopJson};
    case McpClientType::claudeCode: return {"Run this in a terminal, then start a new session.", kClaudeCodeCommand};
    case McpClientType::codex: return {"Add this to ~/.codex/config.toml, then start a new session.", kCodexToml};
    case McpClientType::cursor: return {"Add this to ~/.cursor/mcp.json.", kCursorJson};
    case McpClientType::vscode: return {"Add this to ~/.config/Code/User/mcp.json.", kVsCodeJson};
    case McpClientType::chatgpt:
      return {
          "ChatGPT in the browser cannot reach this computer. Codex, signed in with your ChatGPT account, can: add "
          "this to ~/.codex/config.toml.",
          kCodexToml};
    case McpClientType::other: break;
  }
  return {"Add a server with these settings to a client that runs on this computer.", kPlainSettings};
}

}  // namespace

McpClientSetup mcpClientSetup(McpClientType client, const QString& endpoint, const QString& token) {
  McpClientSetup setup = templateFor(client);
  setup.snippet = setup.snippet.arg(endpoint, token);
  return setup;
}

}  // namespace tavi
