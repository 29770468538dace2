#pragma once

#include <QString>

#include <optional>

#include "app/metrics/dayfacts/day_facts.h"

namespace tavi {

// A finished day as it is stored, so that a later start can answer without git.
struct DayFactsCacheEntry {
  DayFacts facts;
  QString stamp;  // Of the inputs that it was built from.
  DateTime builtAt;

  Json toJson() const;
  // Throws JsonError for anything malformed.
  static DayFactsCacheEntry fromJson(const Json& json);
};

// Changes whenever an import document or the work-context registry under `home` does.
QString dayFactsInputStamp(const QString& home);
// Changes whenever an import document under `home` does.
QString importDocumentsStamp(const QString& home);

}  // namespace tavi
