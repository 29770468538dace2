#include "app/readings/patterns/asks/ask_choice.h"

namespace tavi {

TaviDelivery deliveryForAskKind(AskKind kind) {
  switch (kind) {
    case AskKind::careOffer: return TaviDelivery::careOffer;
    case AskKind::identityBackup: return TaviDelivery::identityBackup;
    case AskKind::checkinMoment:
    case AskKind::modelCheck:
    case AskKind::workSelfReport:
    case AskKind::fridayAudit:
    case AskKind::microTlx:
    case AskKind::shutdownRitual:
    case AskKind::pulseWave: return TaviDelivery::labourAsk;
    default: return TaviDelivery::taviSpeaksFirst;
  }
}

std::optional<AskKind> chooseAsk(std::span<const AskKind> candidates, const AskContext& context) {
  std::optional<AskKind> chosen;
  for (const AskKind kind : candidates) {
    const bool mayShow =
        kind == context.shownKind || deliverableNow(context.protectedHours, context.now, deliveryForAskKind(kind));
    if (mayShow && (!chosen || kind < *chosen)) chosen = kind;
  }
  return chosen;
}

bool pulseOfferDue(bool hasPendingWave, const std::optional<QString>& deferredOn, DateTime now) {
  return hasPendingWave && deferredOn != dayKey(now);
}

}  // namespace tavi
