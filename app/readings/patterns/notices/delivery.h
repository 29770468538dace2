#pragma once

#include <optional>
#include <span>
#include <vector>

#include "app/model/profile_finding.h"
#include "app/model/starting_model.h"

// The gates that anything brought to the user unasked must pass: the protected window and the interference line.
namespace tavi {

// Only what is `held` waits for the protected window to close.
enum class QuietStanding { held, ungated, nominated };

enum class TaviDelivery { reflectionPrompt, labourAsk, taviSpeaksFirst, sessionIntention, careOffer, identityBackup };

QuietStanding standingOf(TaviDelivery delivery);

// The hours that the model's protection target keeps free, if it has any.
std::optional<ProtectedHours> protectedWindowFor(const std::optional<StartingModel>& model);

// Those hours on a given day, by the local clock.
BlockWindow blockWindowFor(ProtectedHours hours, Date day);

// The same, but nothing at weekends.
std::optional<BlockWindow> protectedWindowOn(std::optional<ProtectedHours> hours, Date day);

bool isInProtectedWindow(std::optional<ProtectedHours> hours, DateTime at);
bool deliverableNow(std::optional<ProtectedHours> hours, DateTime at, TaviDelivery delivery);

// The setting that lists the times of notifications and banners that the user did not ask for.
inline constexpr auto kUnbiddenDeliveriesKey = "unbidden_deliveries";

// Whether the line's weekly allowance has room for one more of those.
bool mayDeliverUnbidden(InterferenceLine line, DateTime now, std::span<const DateTime> deliveries);

// The list to store after making one.
std::vector<DateTime> recordUnbiddenDelivery(std::span<const DateTime> deliveries, DateTime now);

// When a banner may go out: now, or as the open protected window closes. Nothing when the line forbids it. Ask again
// when a put-off time comes, as the line may have changed.
std::optional<DateTime> bannerDueAt(const std::optional<StartingModel>& model, DateTime now,
                                    std::span<const DateTime> deliveries);

// The stored choice; without one, whether the line is at `suggest` or beyond.
bool weeklyNoticeArmed(std::optional<bool> stored, InterferenceLine line);

}  // namespace tavi
