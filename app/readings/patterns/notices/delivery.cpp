#include "app/readings/patterns/notices/delivery.h"

#include "base/lists.h"

namespace tavi {
namespace {

constexpr Duration kAllowancePeriod = elapsedDays(7);
constexpr Duration kDeliveriesKeptFor = elapsedDays(8);
constexpr int kSaturday = 6;

}  // namespace

QuietStanding standingOf(TaviDelivery delivery) {
  switch (delivery) {
    case TaviDelivery::sessionIntention: return QuietStanding::nominated;
    case TaviDelivery::careOffer:
    case TaviDelivery::identityBackup: return QuietStanding::ungated;
    default: return QuietStanding::held;
  }
}

std::optional<ProtectedHours> protectedWindowFor(const std::optional<StartingModel>& model) {
  return model && model->protectionTarget ? defaultWindow(*model->protectionTarget) : std::nullopt;
}

BlockWindow blockWindowFor(ProtectedHours hours, Date day) {
  return {day.at(hours.startHour), day.at(hours.endHour), BlockWindowOrigin::declaredHours};
}

std::optional<BlockWindow> protectedWindowOn(std::optional<ProtectedHours> hours, Date day) {
  if (!hours || day.weekday() >= kSaturday) return std::nullopt;
  return blockWindowFor(*hours, day);
}

bool isInProtectedWindow(std::optional<ProtectedHours> hours, DateTime at) {
  const auto window = protectedWindowOn(hours, at.localDate());
  return window && window->start <= at && at < window->end;
}

bool deliverableNow(std::optional<ProtectedHours> hours, DateTime at, TaviDelivery delivery) {
  return standingOf(delivery) != QuietStanding::held || !isInProtectedWindow(hours, at);
}

bool mayDeliverUnbidden(InterferenceLine line, DateTime now, std::span<const DateTime> deliveries) {
  const int recent = countWhere(deliveries, [&](DateTime at) { return at > now - kAllowancePeriod; });
  return recent < kInterferenceNotches[line.notch].unbiddenPerWeek;
}

std::vector<DateTime> recordUnbiddenDelivery(std::span<const DateTime> deliveries, DateTime now) {
  std::vector<DateTime> kept = filtered(deliveries, [&](DateTime at) { return at > now - kDeliveriesKeptFor; });
  kept.push_back(now);
  return kept;
}

std::optional<DateTime> bannerDueAt(const std::optional<StartingModel>& model, DateTime now,
                                    std::span<const DateTime> deliveries) {
  const auto hours = protectedWindowFor(model);
  const DateTime due = isInProtectedWindow(hours, now) ? blockWindowFor(*hours, now.localDate()).end : now;
  return mayDeliverUnbidden(interferenceLineOf(model), due, deliveries) ? std::optional(due) : std::nullopt;
}

bool weeklyNoticeArmed(std::optional<bool> stored, InterferenceLine line) {
  return stored.value_or(line.notch >= InterferenceNotch::suggest);
}

}  // namespace tavi
