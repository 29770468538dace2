#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/model/dashboard_range.h"

namespace tavi {

class AccountReadings;
class CalendarState;
class ChangeNotifier;
class CheckInState;
class Clock;
class HistoryState;
class Json;
class ProfileState;
class TelemetryState;
enum class LoadEvidenceTier;
struct ClassifiedState;
struct DemandExplanations;
struct LoadBand;
struct PatternFinding;
struct StrongestWindowFinding;
struct SustainAxesSnapshot;
struct WeekdayInFlightProfile;
struct WellbeingEvidence;
struct WeeklySynthesis;

// What is derived from the other areas. Each reading is remembered for the revisions and the day, or hour, that it
// depends on, so asking again costs nothing. References are good until one of those changes.
//
// Each reading's type is declared in its own header, which a reader includes beside this one for the readings it
// takes; the remembered values are kept out of sight, so that this header stays light.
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

  explicit Readings(const Sources& sources);
  ~Readings();
  Readings(const Readings&) = delete;
  Readings& operator=(const Readings&) = delete;

  // The areas that the readings are derived from, for a view to watch: all of `Sources` but the clock.
  std::array<const ChangeNotifier*, 6> areas() const;

  // Without a starting model there are no patterns, no synthesis and no explanations.
  const std::vector<PatternFinding>& checkInPatterns() const;
  const std::optional<WeeklySynthesis>& weeklySynthesis() const;
  const DemandExplanations& demandExplanationsForDay() const;

  const StrongestWindowFinding& moodReadingDetail() const;

  // The run of days that ends today and beats every stretch of its length before it, with what its days held
  // (app/state/heavy_run_reading.h).
  struct HeavyRunReading;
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
  struct Memos;

  std::int64_t currentHour() const;
  WellbeingEvidence wellbeingEvidence() const;
  std::optional<QString> structuralMove() const;
  Json buildGaugesPayload() const;

  Sources from_;
  std::unique_ptr<Memos> memos_;
};

}  // namespace tavi
