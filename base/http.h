#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "base/json.h"

// What the HTTP client and the HTTP server share.
namespace tavi {

// Header fields, in order. Names compare without regard to case.
class HttpHeaders {
 public:
  using Field = std::pair<QString, QString>;

  HttpHeaders() = default;
  HttpHeaders(std::initializer_list<Field> fields) : fields_(fields) {}

  // A repeated field's values are joined with ", ".
  std::optional<QString> value(const QString& name) const;
  void add(const QString& name, const QString& value) { fields_.emplace_back(name, value); }
  // Replaces what is there under the name, or under each of `other`'s names.
  void set(const QString& name, const QString& value);
  void merge(const HttpHeaders& other);

  bool empty() const { return fields_.empty(); }
  auto begin() const { return fields_.begin(); }
  auto end() const { return fields_.end(); }

 private:
  std::vector<Field> fields_;
};

// False for text with a line break or another control character, which could start a header of its own.
bool isHeaderSafe(QStringView text);

struct HttpResponse {
  int status = 200;
  HttpHeaders headers;
  QByteArray body;
  // A server's body made as it is sent, in place of `body`: each call gives the next piece, and an empty one ends it.
  std::function<QByteArray()> pieces;

  static HttpResponse json(const Json& body, int status = 200);
  // A body that is JSON written already.
  static HttpResponse writtenJson(QByteArray body, int status = 200);
  static HttpResponse html(const QString& page, int status = 200);

  bool isSuccess() const { return status >= 200 && status < 300; }
};

}  // namespace tavi
