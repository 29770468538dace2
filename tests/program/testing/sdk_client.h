#pragma once

#include <QStringList>

#include <map>
#include <optional>

#include "base/json.h"

namespace tavi {

struct SdkToolResult {
  bool isError = false;
  QString text;

  Json json() const { return Json::parse(text.toUtf8()).valueOr({}); }
};

struct SdkVisit {
  QString error;            // Empty when the client got through.
  std::optional<int> code;  // The error's HTTP status or JSON-RPC code.
  QStringList tools;
  std::map<QString, SdkToolResult> results;
};

// The address that the running program gives in its connection file.
QString programEndpoint();

// The official TypeScript client connects to that address, lists the tools, and calls each key of `calls` with its
// value as the arguments. Throws when the client cannot run; `scripts/setup --tests` fetches it.
SdkVisit visitWithSdkClient(const QString& token, const JsonObject& calls = {});

}  // namespace tavi
