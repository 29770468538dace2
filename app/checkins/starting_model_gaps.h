#pragma once

#include <optional>

#include "app/model/starting_model.h"

namespace tavi {

// The model with the answers that a check-in gave to its two open questions. An answer fills a gap and never
// overwrites, and both fields count as confirmed once they hold a value. Nothing, and so nothing to store, without an
// answer.
std::optional<StartingModel> confirmIntentionAndProtection(StartingModel model, std::optional<TaviIntention> intention,
                                                           std::optional<ProtectionTarget> protectionTarget);

}  // namespace tavi
