#pragma once

#include "base/json.h"

namespace tavi {

// One tool event derived from an agent's history, as it is staged for upload.
struct ImportEvent {
  QString store;
  QString eventKind;
  QString occurredAt;  // As its reader wrote it: ISO text in UTC.
  QString provenance;
  std::optional<QString> sessionRef;
  std::optional<QString> repoRef;
  std::optional<QString> sourceVersion;
  JsonObject metrics;  // No value is null.

  // A line of a staged batch.
  Json toJson(const QString& importKey) const;
  // Throws JsonError for any other shape.
  static ImportEvent fromJson(const Json& json);
  bool operator==(const ImportEvent&) const = default;
};

}  // namespace tavi
