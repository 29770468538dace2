#pragma once

#include <optional>
#include <span>

#include "app/readings/patterns/notices/delivery.h"

// The card stack shows one of its occasional asks at a time.
namespace tavi {

// In order of precedence.
enum class AskKind {
  careOffer,
  whatsNew,
  checkinMoment,
  modelCheck,
  workSelfReport,
  fridayAudit,
  microTlx,
  shutdownRitual,
  pulseWave,
  interference,
  explainer,
  keepCounts,
  identityBackup,
  onboardingArc,
  orientationNote,
  sampledInsight,
};

struct AskContext {
  std::optional<ProtectedHours> protectedHours;
  DateTime now;
  std::optional<AskKind> shownKind;  // What is on screen stays when the protected window opens.
};

TaviDelivery deliveryForAskKind(AskKind kind);

std::optional<AskKind> chooseAsk(std::span<const AskKind> candidates, const AskContext& context);

// An offer that the user put off, on the day with the given key, comes back the next day.
bool pulseOfferDue(bool hasPendingWave, const std::optional<QString>& deferredOn, DateTime now);

}  // namespace tavi
