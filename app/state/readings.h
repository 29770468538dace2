#pragma once

#include <array>

#include "app/metrics/records/range_evidence.h"
#include "app/metrics/records/run_projects.h"
#include "app/metrics/trends/daily_baseline.h"
#include "app/metrics/trends/weekday_profile.h"
#include "app/model/profile_finding.h"
#include "app/readings/load/attention/flow_windows.h"
#include "app/readings/load/sustain/sustain_axes.h"
#include "app/readings/load/wellbeing/current_wellbeing.h"
#include "app/readings/patterns/check_ins/check_in_patterns.h"
#include "app/readings/patterns/check_ins/weekly_synthesis.h"
#include "base/clock.h"
#include "base/memo.h"

namespace tavi {

class AccountReadings;
class CalendarState;
class CheckInState;
class HistoryState;
class ProfileState;
class TelemetryState;

// What is derived from the other areas. Each reading is remembered for the revisions and the day, or hour, that it
// depends on, so asking again costs nothing. References are good until one of those changes.
class Readings {
 public:
  struct Sources {
    const Clock& clock;
    const ProfileState& profile;
    const CheckInState& checkIns;
    const HistoryState& history;
    const TelemetryState& telemetry;
    const CalendarState& calendar;
    const AccountReadings& account;
  };

  explicit Readings(const Sources& sources) : from_(sources) {}

  // The areas that the readings are derived from, for a view to watch: all of `Sources` but the clock.
  std::array<const ChangeNotifier*, 6> areas() const;

  // Without a starting model there are no patterns, no synthesis and no explanations.
  const std::vector<PatternFinding>& checkInPatterns() const;
  const std::optional<WeeklySynthesis>& weeklySynthesis() const;
  const DemandExplanations& demandExplanationsForDay() const;

  const StrongestWindowFinding& moodReadingDetail() const;

  // The run of days that ends today and beats every stretch of its length before it, with what its days held.
  struct HeavyRunReading {
    UnprecedentedStretch run;
    RunProjectSpread projectSpread;
    DayEvidence evidence;
    std::optional<ElevatedRun> lastSimilarRun;
  };
  const std::optional<HeavyRunReading>& heavyRun() const;

  const std::optional<ClassifiedState>& liveReading() const;
  LoadEvidenceTier evidenceTier() const;
  LoadBand loadBand() const;

  const SustainAxesSnapshot& sustainAxesNow(DashboardRange range) const;

  // What the imported history shows of the protected window, and of the hours in which work concentrated.
  const std::optional<QString>& importProtectionLine() const;
  const std::optional<QString>& importWindowLine() const;
  bool importedHistoryIsSubstantial() const;
  // What each weekday usually looks like in sessions in flight; shared, so that a card can keep it without a copy.
  const std::shared_ptr<const WeekdayInFlightProfile>& usualDayProfile() const;

  // The week's four tiles and the demand strip, as the gauges panel takes them. Nothing without a starting model.
  const std::optional<Json>& gaugesPayload() const;

 private:
  using Revision = std::uint64_t;

  std::int64_t currentHour() const;
  WellbeingEvidence wellbeingEvidence() const;
  std::optional<QString> structuralMove() const;
  Json buildGaugesPayload() const;

  Sources from_;
  mutable Memo<std::vector<PatternFinding>, Revision, Revision> patterns_;
  // Each memo is keyed on the revisions of the areas that it reads, in the order of `Sources`, and no others.
  mutable Memo<std::optional<WeeklySynthesis>, Revision, Revision, Revision, Revision, std::int64_t> synthesis_;
  mutable Memo<DemandExplanations, Revision, Revision, Revision, Revision, std::int64_t> explanations_;
  mutable Memo<StrongestWindowFinding, Revision> moodDetail_;
  mutable Memo<std::optional<HeavyRunReading>, Revision, Revision, Date> heavyRun_;
  mutable Memo<std::optional<ClassifiedState>, Revision, Revision, Revision, Date> liveReading_;
  mutable Memo<std::optional<QString>, Revision, Revision> protectionLine_;
  mutable Memo<std::optional<QString>, Revision> windowLine_;
  mutable Memo<std::shared_ptr<const WeekdayInFlightProfile>, Revision> usualDay_;
  mutable Memo<std::optional<Json>, Revision, Revision, Revision, Revision, Date> gauges_;
  mutable std::array<Memo<SustainAxesSnapshot, Revision, Revision, Revision, std::int64_t>, kDashboardRanges.size()>
      sustainAxes_;
};

}  // namespace tavi
