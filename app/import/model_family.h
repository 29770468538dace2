#pragma once

#include "base/json.h"

namespace tavi {

inline constexpr char kAutoRouterFamily[] = "router:auto";

// A model's free-text name as "vendor:family" ("anthropic:opus", "openai:unknown"), or "unknown" for an unknown vendor
// or a value that is not text. Nothing for no value or a blank one.
std::optional<QString> classifyModelFamily(const Json& model);

// The trimmed name, unless it is blank or the "<synthetic>" that stands on lines which no model wrote.
std::optional<QString> usableModelName(const std::optional<QString>& model);

}  // namespace tavi
