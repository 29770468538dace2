#include "app/account/endpoints/connected_tools_api.h"

#include <QUrl>

#include "base/text.h"

namespace tavi {
namespace {

bool isPairingAddress(const QUrl& url, const QString& webAppHost) {
  const bool hasPairPath = url.path() == "/pair" || url.path() == "pair";
  if (url.scheme() == "korvia") return url.host() == "pair" || hasPairPath;
  const bool isWeb = url.scheme() == "https" || url.scheme() == "http";
  return isWeb && hasPairPath && !webAppHost.isEmpty() && url.host() == webAppHost;
}

}  // namespace

Task<ApiResult<std::vector<ConnectedTool>>> ConnectedToolsApi::list() {
  co_return readAnswer(co_await api_.get("/v1/connected-tools", {}, ApiAuthMode::bearerToken), [&](const Json& answer) {
    std::vector<ConnectedTool> tools;
    for (const Json& tool : answer["tools"].items()) {
      if (tool.isObject()) tools.push_back(ConnectedTool::fromJson(tool, clock_.now()));
    }
    return tools;
  });
}

Task<ApiResult<void>> ConnectedToolsApi::remove(QString toolInstallationId) {
  co_return withoutBody(co_await api_.remove({"v1", "connected-tools", toolInstallationId}, ApiAuthMode::bearerToken));
}

std::optional<ToolPairingLink> ToolPairingLink::parse(const QString& text, const QString& webAppHost) {
  const QUrl url(trim(text));
  if (!url.isValid() || !isPairingAddress(url, webAppHost)) return std::nullopt;
  const QueryParameters query = decodeQuery(url.query(QUrl::FullyEncoded));
  const auto session = nonBlank(queryValue(query, "session"));
  const auto secret = nonBlank(queryValue(query, "secret"));
  if (!session || !secret) return std::nullopt;
  return ToolPairingLink{*session, *secret};
}

QString ToolPairingLink::toText() const {
  return withQuery("korvia://pair", {{"session", session}, {"secret", secret}});
}

ToolPairingFailure toolPairingFailureFor(const ApiError& error) {
  using enum ToolPairingFailure;
  if (error.isUnreachable()) return offline;
  if (!error.status) return unknown;
  switch (*error.status) {
    case 400: return invalidOrExpiredCode;
    case 401: return sessionUnverified;
    case 403: return forbidden;
    case 423: return lockedOut;
    case 429: return rateLimited;
    default: return server;
  }
}

}  // namespace tavi
