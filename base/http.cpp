#include "base/http.h"

#include <algorithm>

namespace tavi {
namespace {

bool isNamed(const HttpHeaders::Field& field, const QString& name) {
  return field.first.compare(name, Qt::CaseInsensitive) == 0;
}

}  // namespace

std::optional<QString> HttpHeaders::value(const QString& name) const {
  std::optional<QString> joined;
  for (const Field& field : fields_) {
    if (isNamed(field, name)) joined = joined ? *joined + ", " + field.second : field.second;
  }
  return joined;
}

void HttpHeaders::set(const QString& name, const QString& value) {
  std::erase_if(fields_, [&](const Field& field) { return isNamed(field, name); });
  add(name, value);
}

void HttpHeaders::merge(const HttpHeaders& other) {
  for (const auto& [name, value] : other) set(name, value);
}

bool isHeaderSafe(QStringView text) {
  return std::ranges::none_of(text, [](QChar c) { return (c < ' ' && c != '\t') || c == QChar(0x7f); });
}

HttpResponse HttpResponse::json(const Json& body, int status) { return writtenJson(body.dump(), status); }

HttpResponse HttpResponse::writtenJson(QByteArray body, int status) {
  return {status, {{"Content-Type", "application/json; charset=utf-8"}}, std::move(body)};
}

HttpResponse HttpResponse::html(const QString& page, int status) {
  return {status, {{"Content-Type", "text/html; charset=utf-8"}}, page.toUtf8()};
}

}  // namespace tavi
