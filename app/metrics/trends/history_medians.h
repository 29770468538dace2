#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "app/import/imported_history.h"
#include "app/metrics/trends/period_buckets.h"

// Three typical figures of the imported sessions over time: projects a day, sessions past 7pm and session length.
// Only stores with a dense record count, so that one that was used a little does not bend them. A figure whose sample
// falls short anywhere is left out, and with no figure the result is the default value.
namespace tavi {

struct MedianStore {
  QString label;
  QString id;
};

struct MedianSeries {
  QString label;
  QString caption;
  std::vector<double> values;  // One for each bucket, scaled to 0..1.
  QString firstText;
  QString lastText;
};

struct MedianComparison {
  std::vector<MedianSeries> series;
  QString storePhrase;
  std::vector<MedianStore> stores;
  std::optional<QString> spanNote;  // "5 months from Mar 2025", when the history is shorter than the window.
};

struct MedianPair {
  QString label;
  QString caption;
  QString thenText;
  QString nowText;
  int direction = 0;  // -1 or +1; 0 for a change of under a tenth.
};

struct MedianFigure {
  std::vector<MedianPair> figures;
  std::vector<MedianStore> stores;
  QString storePhrase;
};

// By week or by calendar month over the `windowDays` that end today.
MedianComparison buildMedianTrend(PeriodBucket kind, const ImportedHistory& history, Date today, int windowDays);

// The `windowDays` that end today against as many before them.
MedianFigure buildMedianThenNow(const ImportedHistory& history, Date today, int windowDays);

}  // namespace tavi
