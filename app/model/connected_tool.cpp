#include "app/model/connected_tool.h"

#include "base/json_fields.h"

namespace tavi {

ConnectedTool ConnectedTool::fromJson(const Json& json, DateTime now) {
  ConnectedTool tool;
  tool.toolInstallationId = textFormOf(json["toolInstallationId"]).value_or(QString());
  tool.toolType = textFormOf(json["toolType"]).value_or(tool.toolType);
  tool.displayName = textFormOf(json["displayName"]).value_or(tool.displayName);
  tool.pairedAt = json.get<DateTime>("pairedAt", now).toLocal();
  if (const auto seen = json.get<DateTime>("lastSeenAt")) tool.lastSeenAt = seen->toLocal();
  return tool;
}

}  // namespace tavi
