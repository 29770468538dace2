#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// Building and judging URLs. Text from outside enters a URL only through these functions.
namespace tavi {

// Names and values, in order and not encoded.
using QueryParameters = std::vector<std::pair<QString, QString>>;

// "/a/b%2Fc" for {"a", "b/c"}. Nothing when a segment is "", "." or "..", which would name another resource.
std::optional<QString> urlPath(const QStringList& segments);

// "a=1&b=x%20y", for a query or a form body.
QString encodeQuery(const QueryParameters& parameters);
// The URL, which has no query yet, followed by the parameters.
QString withQuery(const QString& url, const QueryParameters& parameters);

// Reads an encoded query or form body, in which "+" is a space.
QueryParameters decodeQuery(const QString& encoded);
// The last value given under the name.
std::optional<QString> queryValue(const QueryParameters& parameters, const QString& name);

bool isLoopbackHost(const QString& host);

// Whether a request may go there: https to any host, plain http to this machine only.
bool isPermittedUrl(const QString& url);

}  // namespace tavi
