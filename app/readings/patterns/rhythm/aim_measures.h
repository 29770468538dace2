#pragma once

#include <map>
#include <optional>
#include <vector>

#include "app/metrics/moves/move_metric.h"
#include "app/model/committed_change.h"
#include "app/readings/patterns/rhythm/chronotype_reading.h"

// How each aim measures on the imported history, week by week. "Start earlier" is measured only for a history that has
// a chronotype reading, and "Longer unbroken stretches" never.
namespace tavi {

struct WeeklyAimValue {
  Date weekStart;
  int daysRead = 0;
  double value = 0;
};

enum class AimAggregate { mean, upperMedian };

// The weeks with three days' values or more, oldest first.
std::vector<WeeklyAimValue> weeklyAimValues(const std::map<Date, double>& days, AimAggregate aggregate);

struct CommittedChangeMeasure {
  CommittedChangeKind kind;
  QString label;
  QString (*formatValue)(double);
  std::optional<QString> unit;
  std::vector<WeeklyAimValue> allWeeks;
  std::vector<WeeklyAimValue> recentWeeks;  // Over the history's last thirty days.
};

std::vector<CommittedChangeMeasure> committedChangeMeasures(const ImportedHistory& history,
                                                            const std::optional<ChronotypeReading>& chronotype);

// An aim offered to the user.
struct AimCandidate {
  CommittedChangeKind kind;
  QString label;
  QString evidence;  // "First prompt, by week: 08:40, 09:15, 08:55"
  double movement;   // The range of its recent weeks, relative to the highest.
};

// The aims whose recent weeks moved, most movement first.
std::vector<AimCandidate> measureCommittedChange(const ImportedHistory& history,
                                                 const std::optional<ChronotypeReading>& chronotype);

// The aim as committed today: first read back next Monday, and seeded with its remedy's measure over the baseline days
// when it has a remedy and they give one.
CommittedAim newCommittedAim(CommittedChangeKind kind, DateTime now, std::span<const DayLedgerEntry> baselineDays,
                             const QString& baselineWindow);

// The weeks that an aim needs before it is read back.
inline constexpr int kAimWeeksNeeded = 2;

struct AimSeries {
  QStringList values;  // The last six weeks at most.
  int weeksReadable = 0;
};

struct AimReadout {
  QString label;
  int weeksReadable = 0;
  std::optional<AimSeries> series;  // Once enough weeks are readable.
};

// Nothing for an aim that has no measure.
std::optional<AimReadout> aimReadoutFor(const ImportedHistory& history, CommittedChangeKind kind,
                                        const std::optional<ChronotypeReading>& chronotype);

// "three weeks, listed" or "the last six weeks, listed"
QString listedWeeksCaption(const AimSeries& series);

}  // namespace tavi
