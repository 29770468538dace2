#include "app/readings/load/sustain/sustain_note.h"

#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

SustainDimensionStatus cognitiveBalanceNote(const SustainAxesSnapshot& snapshot, DemandAvailability demand) {
  switch (demand) {
    case DemandAvailability::notSyncing:
      return {"Cognitive Balance reads your tools through cloud sync, which is off on this Mac.",
              SustainNoteAction::turnOnSync};
    case DemandAvailability::pending:
    case DemandAvailability::unavailable: return {"Cognitive Balance reads your tools; nothing has arrived yet."};
    case DemandAvailability::notSignedIn:
      return {
          "Cognitive Balance reads your tools through your account. This Mac is signed out — sign in from Profile."};
    case DemandAvailability::noTelemetry:
      return {forCount(snapshot.periodDays, "Cognitive Balance reads your tools; nothing has arrived yet today.",
                       fmt("Cognitive Balance reads your tools; none has reported {}. Connect one if you have not.",
                           sustainRangeLabel(snapshot))),
              SustainNoteAction::connectTool};
    case DemandAvailability::live: break;
  }
  return {"Pair a tool in Connections to light up Cognitive Balance.", SustainNoteAction::connectTool};
}

SustainDimensionStatus recoveryNote(SustainWireAbsence absence) {
  switch (absence) {
    case SustainWireAbsence::notSyncing:
      return {"Recovery arrives from your phone over cloud sync, which is off on this Mac.",
              SustainNoteAction::turnOnSync};
    case SustainWireAbsence::unavailable:
      return {
          "Recovery could not be checked just now. This Mac couldn't reach your axis sync. Nothing is missing on "
          "your phone."};
    case SustainWireAbsence::pending: return {"Checking for a Recovery reading…"};
    case SustainWireAbsence::windowUnsupported:
      return {
          "Recovery can't be shown here yet. Axis sync answers for a different stretch of days than this shape "
          "covers. Nothing is missing on your phone."};
    case SustainWireAbsence::noReading:
    case SustainWireAbsence::filled: break;
  }
  return {"Recovery arrives from your phone's Apple Health sync, free. Lit here once a reading lands."};
}

}  // namespace

std::optional<SustainDimensionStatus> sustainAvailabilityNote(const SustainAxesSnapshot& snapshot,
                                                              DemandAvailability demand, SustainWireAbsence recovery) {
  if (!snapshot[SustainAxis::flowState].current) {
    return SustainDimensionStatus{"Flow State lights up after 3 check-ins this week."};
  }
  if (!snapshot[SustainAxis::autonomy].current) {
    return SustainDimensionStatus{"Autonomy lights up once a check-in says whether your focus block held."};
  }
  if (!snapshot[SustainAxis::cogBalance].current) return cognitiveBalanceNote(snapshot, demand);
  if (!snapshot[SustainAxis::recovery].current) return recoveryNote(recovery);
  return std::nullopt;
}

}  // namespace tavi
