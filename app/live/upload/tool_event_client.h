#pragma once

#include <optional>
#include <span>

#include "app/model/connected_tool.h"
#include "base/paths.h"

namespace tavi {

// Where tool events go, and as which paired tool.
struct ToolEventEndpoint {
  QString apiBase;
  QString toolInstallationId;
  QString token;
};

// The trimmed id, taken as Claude Code's unless it names its tool before a ":".
QString toolTokenIdentifier(const QString& id);

// Finds the tokens that paired tools left in `.korvia/tokens`. It never writes there.
class ToolEventClient {
 public:
  explicit ToolEventClient(const QString& home = userHomeDirectory()) : tokensFolder_(home + "/.korvia/tokens") {}

  // Nothing when there is no readable token. An identifier cannot name a file outside the folder.
  std::optional<QString> readToken(const QString& identifier) const;

  // For the first of the account's tools that was paired on this machine.
  std::optional<ToolEventEndpoint> endpointFor(const QString& apiBase, std::span<const ConnectedTool> tools) const;

 private:
  QString tokensFolder_;
};

}  // namespace tavi
