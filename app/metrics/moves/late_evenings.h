#pragma once

#include <QString>

#include <optional>

#include "app/import/imported_history.h"

// Sessions that were still making tool calls after 8pm on a weekday, from the stores that count calls by the hour.
namespace tavi {

inline bool isWorkday(Date day) { return day.weekday() <= 5; }

// Nothing for a weekend day, or one that no such store covers.
std::optional<int> lateSessionsOnDay(const ImportedHistory& history, Date day);

// The weekday evenings of the history's last 30 days, and those whose session went on the next day from 6am.
struct EveningEvidence {
  int lateEvenings = 0;
  int lateEveningsResumed = 0;
  int otherEvenings = 0;
  int otherEveningsResumed = 0;
  int windowDays = 0;  // The length of the whole history behind them.

  bool operator==(const EveningEvidence&) const = default;
};

EveningEvidence eveningEvidence(const ImportedHistory& history);

// Nothing unless there is enough to go on, and late sessions were picked up at least twice as often as the others.
std::optional<QString> afterEightPickupSentence(const EveningEvidence& evidence);

}  // namespace tavi
