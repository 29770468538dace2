#include "app/state/aims_state.h"

#include "app/metrics/moves/day_ledger.h"
#include "app/readings/patterns/rhythm/aim_measures.h"
#include "app/state/history_state.h"
#include "app/state/telemetry_state.h"
#include "app/store/record_kinds.h"
#include "app/store/work_record_repository.h"

namespace tavi {
namespace {

constexpr auto kNoRecordDeclarationSeen = "no_record_declaration_seen";
// The days before a commit over which an aim's remedy is measured.
constexpr int kAimBaselineDays = 14;
constexpr auto kAimBaselineWindow = "the last two weeks";

}  // namespace

const std::optional<ChronotypeLabel>& AimsState::chronotypeLabel() const {
  return label_.get(revision(), [&] { return orLogged(repository().readChronotypeLabel(), "the kept bird"); });
}

Result<> AimsState::keepChronotypeLabel(const ChronotypeLabel& label) {
  TAVI_TRY(repository().writeAll(kinds::kChronotypeLabel, {label}));
  notifyListeners();
  return {};
}

Result<> AimsState::forgetChronotypeLabel() {
  TAVI_TRY(repository().writeAll(kinds::kChronotypeLabel, {}));
  notifyListeners();
  return {};
}

const std::optional<KeptBirdReading>& AimsState::keptBird() const {
  return keptBird_.get(revision(), history_.revision(), today(), [&]() -> std::optional<KeptBirdReading> {
    const auto& label = chronotypeLabel();
    if (!label) return std::nullopt;
    return readKeptBird(*label, history_.importedHistory(), now(), committedAim());
  });
}

std::optional<CommittedAim> AimsState::committedAim() const {
  return CommittedAim::fromSettings([this](const QString& key) { return setting(key); });
}

Result<> AimsState::commitAim(std::optional<CommittedChangeKind> kind, Date returnDate) {
  std::optional<CommittedAim> aim;
  if (kind) {
    const Date today = this->today();
    const std::vector<DayLedgerEntry> days = dayLedger(
        history_.importedHistory(), {.buckets = telemetry_.demandBucketsByTime(), .events = telemetry_.toolEvents()},
        today.plusDays(-kAimBaselineDays), today.plusDays(-1));
    aim = newCommittedAim(*kind, now(), days, kAimBaselineWindow);
    aim->returnDate = returnDate.midnight();
  }
  return storeAim(aim);
}

Result<> AimsState::storeAim(const std::optional<CommittedAim>& aim) {
  const JsonObject changes = CommittedAim::toSettings(aim);
  const JsonObject before = [&] {
    JsonObject values;
    for (const auto& [key, value] : changes) values.append(key, setting(key));  // Absent: removed again.
    return values;
  }();
  if (!settingsFile().mergeValues(changes)) {
    settingsFile().mergeValues(before);
    return Error{"The aim could not be saved. Check that the disk has room."};
  }
  notifyListeners();
  return {};
}

std::optional<Date> AimsState::committedChangeWeek() const {
  const std::optional<CommittedAim> aim = committedAim();
  return aim ? aim->nextReading(today()) : std::nullopt;
}

const std::optional<AimReadout>& AimsState::committedAimReadout() const {
  return readout_.get(revision(), history_.revision(), today(), [&]() -> std::optional<AimReadout> {
    const std::optional<CommittedAim> aim = committedAim();
    if (!aim) return std::nullopt;
    const ImportedHistory& history = history_.importedHistory();
    return aimReadoutFor(history, aim->kind, readChronotype(history));
  });
}

std::optional<AimChoice> AimsState::currentAimCoverage() const {
  const std::optional<CommittedAim> aim = committedAim();
  return aim ? aimWeeksFigure(*aim, committedAimReadout(), today()) : std::nullopt;
}

std::optional<PlanReviewRow> AimsState::aimReviewRow() const {
  const std::optional<CommittedAim> aim = committedAim();
  return aim ? tavi::aimReviewRow(*aim, committedAimReadout(), today()) : std::nullopt;
}

Result<> AimsState::keepCommittedAim() {
  std::optional<CommittedAim> aim = committedAim();
  if (!aim) return {};
  aim->reviewedAt = now();
  return storeAim(aim);
}

Result<> AimsState::keepDeclaredStartBand(const DeclaredStartBandRecord& record) {
  TAVI_TRY(repository().writeAll(kinds::kDeclaredStartBand, {record}));
  notifyListeners();
  return {};
}

bool AimsState::noRecordDeclarationSeen() const { return setting(kNoRecordDeclarationSeen).as<bool>().value_or(false); }

Result<> AimsState::markNoRecordDeclarationSeen() { return changeSetting(kNoRecordDeclarationSeen, true); }

}  // namespace tavi
