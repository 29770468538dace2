#include "app/model/history_grant_failure.h"

#include "base/text.h"

namespace tavi {

HistoryGrantFailure HistoryGrantFailure::fromResponse(std::optional<int> status, const Json& body,
                                                      const QString& fallbackMessage) {
  const QString text = body.as<QString>().value_or(QString());
  const Json decoded = text.isEmpty() ? body : Json::parse(text).valueOr(body);
  if (!decoded.isObject()) return {.status = status, .message = text.isEmpty() ? fallbackMessage : text};
  return {.status = status,
          .code = decoded.get<QString>("error"),
          .message = decoded.get<QString>("message", fallbackMessage),
          .unknownStores = decoded.get<QStringList>("unknownStores", {})};
}

QString HistoryGrantFailure::toText() const {
  return fmt("HistoryGrantFailure(status: {}, code: {}, unknownStores: [{}], message: {})", Json(status).toText(),
             code.value_or("null"), unknownStores.join(", "), message.value_or("null"));
}

}  // namespace tavi
