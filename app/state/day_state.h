#pragma once

#include "app/model/day_records.h"
#include "app/readings/load/narration/day_record_facts.h"
#include "app/state/state_area.h"

namespace tavi {

class CheckInState;
class HistoryState;
class TelemetryState;

// What the user said of a day's plan when closing it.
struct LandingAnswer {
  DayLandingAnswer answer = DayLandingAnswer::landed;
  std::vector<TookItCause> causes;
  std::optional<QString> changedTo;
};

// Where the day stands, in the words of the menu bar.
struct DayStanding {
  QString state;
  std::optional<QString> firstThing;

  bool operator==(const DayStanding&) const = default;
};

// The rituals that open and close a day. Pointers are null for no record, and good until the next change.
class DayState final : public StateArea {
 public:
  DayState(const StateServices& services, const CheckInState& checkIns, const HistoryState& history,
           const TelemetryState& telemetry);

  void load();

  const std::vector<SessionIntention>& intentions() const { return intentions_; }
  const std::vector<WorkSelfReport>& selfReports() const { return selfReports_; }
  const SessionIntention* intentionFor(Date day) const { return recordForDay(intentions_, day); }
  const ShutdownRitual* shutdownRitualFor(Date day) const { return recordForDay(rituals_, day); }
  const DayLanding* landingFor(Date day) const { return recordForDay(landings_, day); }
  const SessionIntention* todaysIntention() const { return intentionFor(today()); }
  const ShutdownRitual* todaysShutdownRitual() const { return shutdownRitualFor(today()); }

  bool morningIntentionDue() const;
  Result<> saveMorningIntention(const QString& goal, const std::optional<QString>& roomFor);
  Result<> skipMorningIntentionToday();

  // Once the day's last recorded work lies 45 minutes back, until the day is closed or that is skipped.
  bool closeTheDayDue() const;
  Result<> closeTheDay(const QString& carry, const std::optional<LandingAnswer>& landing = {});
  Result<> skipCloseTheDayToday();
  // By its ritual, or by skipping that.
  bool isDayClosed(Date day) const;

  bool workSelfReportDue() const;
  // Today's answer to the day so far, each rating 1..5. It goes to the account too while syncing.
  Result<> saveWorkSelfReport(int confidence, int clarity);
  Result<> skipWorkSelfReportToday();

  BoundaryCounts todayBoundaryCounts() const;
  std::optional<WorkLoadType> todaysWorkLoadType() const;

  // Nothing until the day has an intention or is closed.
  std::optional<DayStanding> interferenceGate() const;

 private:
  std::optional<DateTime> lastWorkToday() const;

  const CheckInState& checkIns_;
  const HistoryState& history_;
  const TelemetryState& telemetry_;
  std::vector<SessionIntention> intentions_;
  std::vector<ShutdownRitual> rituals_;
  std::vector<WorkSelfReport> selfReports_;
  std::vector<DayLanding> landings_;
  TaskScope uploads_;
};

}  // namespace tavi
