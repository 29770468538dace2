#pragma once

#include "base/json.h"
#include "base/ordered_map.h"

// How every reader takes a value from an agent's files.
namespace tavi {

// Milliseconds since 1970 or ISO text. Nothing for anything else, or for a number out of range.
std::optional<DateTime> parseHistoryTimestamp(const Json& value);

// At most 40 letters, digits, "_" and "-"; "unknown" when that leaves none.
QString sanitizeToolName(const std::optional<QString>& name);

// A whole count of tokens, held to a size at which sums cannot overflow.
inline constexpr std::int64_t kMaxTokenCount = 100'000'000'000;
std::int64_t boundedTokenCount(double count);

// The model with the highest count; of equals, the first seen.
std::optional<QString> firstMostUsed(const OrderedMap<QString, int>& modelCounts);

// An instant as the documents write it, or null.
inline Json utcJson(std::optional<DateTime> at) { return at ? Json(at->toUtc()) : Json(); }

}  // namespace tavi
