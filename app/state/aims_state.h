#pragma once

#include "app/model/chronotype.h"
#include "app/model/committed_change.h"
#include "app/readings/patterns/review/plan_review.h"
#include "app/readings/patterns/rhythm/kept_bird.h"
#include "app/state/state_area.h"
#include "base/memo.h"

namespace tavi {

class HistoryState;
class TelemetryState;

// What the user keeps of their own rhythm: the bird, the aim that they hold, the start they declared before there was
// a record. Each change is stored before it shows, and a change that could not be stored leaves everything as it was.
class AimsState final : public StateArea {
 public:
  AimsState(const StateServices& services, const HistoryState& history, const TelemetryState& telemetry)
      : StateArea(services), history_(history), telemetry_(telemetry) {}

  // The latest bird kept; nothing when none is, or when the journal cannot be read.
  const std::optional<ChronotypeLabel>& chronotypeLabel() const;
  // In place of any bird kept before.
  Result<> keepChronotypeLabel(const ChronotypeLabel& label);
  Result<> forgetChronotypeLabel();
  // The kept bird read against the history as of today; nothing without one.
  const std::optional<KeptBirdReading>& keptBird() const;

  std::optional<CommittedAim> committedAim() const;
  // Holds the aim, first read back on `returnDate`, and seeds its remedy's measure over the last two weeks; no kind
  // lets the held aim go.
  Result<> commitAim(std::optional<CommittedChangeKind> kind, Date returnDate);
  // Puts back an aim as it was read, its baseline and times with it; nothing lets the held aim go.
  Result<> restoreAim(const std::optional<CommittedAim>& aim) { return storeAim(aim); }
  // The held aim's next reading: its return date while that lies ahead, then each coming Monday.
  std::optional<Date> committedChangeWeek() const;
  // The held aim measured on the record; nothing without an aim or for an aim that has no measure.
  const std::optional<AimReadout>& committedAimReadout() const;
  // The held aim from its return date on, while its record is still too short to read.
  std::optional<AimChoice> currentAimCoverage() const;
  // The held aim's row in the weekly review, once its return date has come and its record can be read.
  std::optional<PlanReviewRow> aimReviewRow() const;
  // The user keeps the held aim at its review: it is no longer due until it is changed.
  Result<> keepCommittedAim();

  // In place of any band declared before.
  Result<> keepDeclaredStartBand(const DeclaredStartBandRecord& record);
  // The declaration for a user without a record is offered once.
  bool noRecordDeclarationSeen() const;
  Result<> markNoRecordDeclarationSeen();

 private:
  // Stores the aim in place of the one held, or puts everything back as it was.
  Result<> storeAim(const std::optional<CommittedAim>& aim);

  const HistoryState& history_;
  const TelemetryState& telemetry_;
  mutable Memo<std::optional<ChronotypeLabel>, std::uint64_t> label_;
  mutable Memo<std::optional<KeptBirdReading>, std::uint64_t, std::uint64_t, Date> keptBird_;
  mutable Memo<std::optional<AimReadout>, std::uint64_t, std::uint64_t, Date> readout_;
};

}  // namespace tavi
