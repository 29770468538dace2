#include "app/live/upload/tool_event_client.h"

#include "app/import/run/import_staging.h"
#include "base/files.h"
#include "base/text.h"

namespace tavi {

QString toolTokenIdentifier(const QString& id) { return id.contains(u':') ? trim(id) : "claude_code:" + trim(id); }

std::optional<QString> ToolEventClient::readToken(const QString& identifier) const {
  for (const QString& name : {sanitizeIdentifier(identifier), identifier}) {
    const QString path = tokensFolder_ + u'/' + name;
    if (name.contains(u'/') || !fileExists(path)) continue;
    const QByteArray bytes = readFile(path).valueOr({});
    if (!bytes.isValidUtf8()) continue;
    if (auto token = nonBlank(QString::fromUtf8(bytes))) return token;
  }
  return std::nullopt;
}

std::optional<ToolEventEndpoint> ToolEventClient::endpointFor(const QString& apiBase,
                                                              std::span<const ConnectedTool> tools) const {
  for (const ConnectedTool& tool : tools) {
    const QString identifier = toolTokenIdentifier(tool.toolInstallationId);
    if (const auto token = readToken(identifier)) return ToolEventEndpoint{apiBase, identifier, *token};
  }
  return std::nullopt;
}

}  // namespace tavi
