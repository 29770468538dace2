#pragma once

#include "app/account/api_result.h"
#include "app/model/care.h"
#include "base/json.h"
#include "base/task.h"
#include "ui/core/widget.h"

// What the care card's doors open. Each says what would leave this machine before anything does, and none sends
// anything: the card records the user's decision once a dialog has closed.
namespace tavi {

// What a report would draw on, without the evidence lines at the given places, and what it would never include.
JsonObject programmePayload(const CareBridgeOffer& offer, const std::set<int>& excludedLines);

enum class ProgrammePreviewChoice { close, talkToSomeone };

// "What this would use": every evidence line switchable, with the payload as it stands. Nothing when it is dismissed.
Task<std::optional<ProgrammePreviewChoice>> showProgrammePreview(Context& context, CareBridgeOffer offer);
// "Before you ask": what goes with a support request and what never goes. True on "Continue".
Task<bool> showBeforeYouAsk(Context& context, CareBridgeOffer offer);
// "Talking to someone": the services that take calls directly, under what became of the answer that told the
// programme the user asked for support.
Task<> showTalkingToSomeone(Context& context, Future<ApiResult<void>> told);

}  // namespace tavi
