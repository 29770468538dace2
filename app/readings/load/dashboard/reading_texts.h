#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Small pieces of wording that sit beside several of the dashboard's readings.
namespace tavi {

// A reading that is withheld for want of evidence.
struct NotShownEntry {
  QString label;
  int count = 0;
  int needed = 0;
  QString noun;  // Plural.

  QString describe() const;  // "Best window — no strong blocks, where 3 were needed."
  bool operator==(const NotShownEntry&) const = default;
};

// "What do A, B and C mean, in your sessions?"
QString readingTermQuestion(const QStringList& terms);

// −1, 0 or 1. A move of less than 0.05, or one from nothing, is no trend.
int trendSign(double current, std::optional<double> previous);

}  // namespace tavi
