#include "base/url.h"

#include <QRegularExpression>
#include <QUrl>

namespace tavi {
namespace {

QString percentEncoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

QString formDecoded(QString text) { return QUrl::fromPercentEncoding(text.replace('+', ' ').toUtf8()); }

}  // namespace

std::optional<QString> urlPath(const QStringList& segments) {
  QString path;
  for (const QString& segment : segments) {
    if (segment.isEmpty() || segment == "." || segment == "..") return std::nullopt;
    path += '/' + percentEncoded(segment);
  }
  return path;
}

QString encodeQuery(const QueryParameters& parameters) {
  QStringList pairs;
  for (const auto& [name, value] : parameters) pairs.append(percentEncoded(name) + '=' + percentEncoded(value));
  return pairs.join('&');
}

QString withQuery(const QString& url, const QueryParameters& parameters) {
  return parameters.empty() ? url : url + '?' + encodeQuery(parameters);
}

QueryParameters decodeQuery(const QString& encoded) {
  QueryParameters parameters;
  for (const QString& pair : encoded.split('&', Qt::SkipEmptyParts))
    parameters.emplace_back(formDecoded(pair.section('=', 0, 0)), formDecoded(pair.section('=', 1)));
  return parameters;
}

std::optional<QString> queryValue(const QueryParameters& parameters, const QString& name) {
  std::optional<QString> found;
  for (const auto& [key, value] : parameters) {
    if (key == name) found = value;
  }
  return found;
}

bool isLoopbackHost(const QString& host) {
  static const QRegularExpression kLoopback(R"(\A(localhost|::1|127(\.(25[0-5]|2[0-4]\d|1?\d?\d)){3})\z)");
  return kLoopback.match(host).hasMatch();
}

bool isPermittedUrl(const QString& url) {
  const QUrl parsed(url, QUrl::StrictMode);
  if (!parsed.isValid() || parsed.host().isEmpty() || !parsed.userInfo().isEmpty()) return false;
  return parsed.scheme() == "https" || (parsed.scheme() == "http" && isLoopbackHost(parsed.host()));
}

}  // namespace tavi
