#include "app/model/import_event.h"

namespace tavi {

Json ImportEvent::toJson(const QString& importKey) const {
  return JsonObject{{"importKey", importKey},
                    {"store", store},
                    {"eventKind", eventKind},
                    {"occurredAt", occurredAt},
                    {"provenance", provenance},
                    {"sessionRef", omitIfNull(sessionRef)},
                    {"repoRef", omitIfNull(repoRef)},
                    {"sourceVersion", omitIfNull(sourceVersion)},
                    {"metrics", metrics}};
}

ImportEvent ImportEvent::fromJson(const Json& json) {
  for (const auto& [name, value] : json["metrics"].members()) {
    if (value.isNull()) throw JsonError("A metric is null");
  }
  return {.store = json.require<QString>("store"),
          .eventKind = json.require<QString>("eventKind"),
          .occurredAt = json.require<QString>("occurredAt"),
          .provenance = json.require<QString>("provenance"),
          .sessionRef = json.nullable<QString>("sessionRef"),
          .repoRef = json.nullable<QString>("repoRef"),
          .sourceVersion = json.nullable<QString>("sourceVersion"),
          .metrics = json.nullable<JsonObject>("metrics").value_or(JsonObject())};
}

}  // namespace tavi
