#pragma once

#include <QStringList>

#include <optional>

#include "base/json.h"

namespace tavi {

// Why the account did not grant the consent to send imported history.
struct HistoryGrantFailure {
  std::optional<int> status;  // Nothing when no answer came.
  std::optional<QString> code;
  std::optional<QString> message;
  QStringList unknownStores;  // Those that the server does not accept.

  // There was nothing to grant, so nothing was asked.
  static HistoryGrantFailure noSources() { return {.code = "no_sources"}; }
  // The body may be JSON already, or its text.
  static HistoryGrantFailure fromResponse(std::optional<int> status, const Json& body, const QString& fallbackMessage);

  QString toText() const;
  bool operator==(const HistoryGrantFailure&) const = default;
};

}  // namespace tavi
