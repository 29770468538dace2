#pragma once

#include <vector>

#include "app/account/api_client.h"
#include "app/model/connected_tool.h"

namespace tavi {

// The tools that are paired with the account.
class ConnectedToolsApi {
 public:
  ConnectedToolsApi(ApiClient& api, Clock& clock) : api_(api), clock_(clock) {}

  // A malformed answer is an empty list.
  Task<ApiResult<std::vector<ConnectedTool>>> list();
  Task<ApiResult<void>> remove(QString toolInstallationId);

 private:
  ApiClient& api_;
  Clock& clock_;
};

// What the web app hands out to pair a tool. Anyone can send one, so it only fills in the field that the user confirms.
struct ToolPairingLink {
  QString session;
  QString secret;

  // Nothing for any text but a korvia: link, or one to the web app's host, that holds both values.
  static std::optional<ToolPairingLink> parse(const QString& text, const QString& webAppHost);
  // As a korvia: link, which `parse` reads back.
  QString toText() const;
  bool operator==(const ToolPairingLink&) const = default;
};

enum class ToolPairingFailure {
  sessionUnverified,
  forbidden,
  invalidOrExpiredCode,
  lockedOut,
  rateLimited,
  offline,
  server,
  unknown,
};

ToolPairingFailure toolPairingFailureFor(const ApiError& error);

}  // namespace tavi
