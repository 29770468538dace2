#include "app/readings/load/sustain/sustain_sync.h"

#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

bool isLocal(SustainAxis axis) { return kSustainAxes[axis].path == SustainAxisPath::local; }

QString listOrNone(const QStringList& names) { return names.isEmpty() ? "none" : names.join(','); }

}  // namespace

std::vector<SustainAxisPayload> sustainPayloads(const SustainAxesSnapshot& snapshot) {
  std::vector<SustainAxisPayload> payloads;
  for (const auto& [axis, current, baseline] : snapshot.readings) {
    if (!isLocal(axis)) continue;
    payloads.push_back({axis, current, baseline, current ? QStringList() : QStringList{"no evidence in window"}});
  }
  return payloads;
}

std::vector<SustainAxisPayload> pairedDeviceAxes(std::span<const SustainAxisPayload> answered) {
  return filtered(answered, [](const SustainAxisPayload& payload) { return payload.value && !isLocal(payload.axis); });
}

QString SustainSyncReport::logLine() const {
  QString line =
      fmt("{} TaviController._syncSustainAxes {} pushed={} pushedWithValue={} remoteReturned={} remoteWithValue={} "
          "filled={} account={}",
          at.toIso(), kSustainSyncOutcomes.id(outcome), listOrNone(pushed), listOrNone(pushedWithValue), remoteReturned,
          listOrNone(remoteWithValue), listOrNone(filled), account.value_or("unresolved"));
  if (failure) line += " failure=" + *failure;
  if (!siblingFailures.isEmpty()) line += " siblingFailures=" + siblingFailures.join(',');
  return line;
}

SustainWireAbsence recoveryAbsence(bool isSyncing, std::span<const SustainAxisPayload> pulled,
                                   const std::optional<SustainSyncReport>& lastReport) {
  if (!isSyncing) return SustainWireAbsence::notSyncing;
  if (!pulled.empty()) return SustainWireAbsence::filled;
  if (!lastReport) return SustainWireAbsence::pending;
  if (!lastReport->remoteRead) return SustainWireAbsence::unavailable;
  return lastReport->remoteIsRolling ? SustainWireAbsence::noReading : SustainWireAbsence::windowUnsupported;
}

}  // namespace tavi
