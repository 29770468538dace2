#pragma once

#include <vector>

#include "base/enum_table.h"

namespace tavi {

// A part of the record that the user can let an agent read.
enum class McpScope { checkins, timeline, model, signals, demand, plans, reflections, transcripts, health };

struct McpScopeRow {
  McpScope value;
  const char* id;
  const char* label;
  const char* description;
  bool personalText = false;  // It reveals the user's own words.
  bool healthData = false;
};

inline constexpr auto kMcpScopes = enumTable<McpScope, McpScopeRow>({
    {McpScope::checkins, "checkins:read", "Check-ins & mood", "KScore, emotion label, and grid position per check-in."},
    {McpScope::timeline, "timeline:read", "Timeline & trends", "Aggregated day states and trends over a date range."},
    {McpScope::model, "model:read", "Starting model", "Intention, protection target, and insight priorities."},
    {McpScope::signals, "signals:read", "Derived signals",
     "Aggregates only: state distribution, trends, inflections. No journal text."},
    {McpScope::demand, "demand:read", "Demand & workload",
     "The demand gauge band: tool-call density, retries, compaction, context budget, loop depth, and unbroken work "
     "stretches. Named counters only, no journal text."},
    {McpScope::plans, "plans:read", "Plans & moves",
     "Today's declared goal, committed plans, weekly moves, and their outcomes. Your commitments in your own words. No "
     "journal reflections.",
     true},
    {McpScope::reflections, "reflections:read", "Reflections", "Journal reflection text, in your own words.", true},
    {McpScope::transcripts, "transcripts:read", "Chat transcripts", "What you and the assistant said to each other.",
     true},
    {McpScope::health, "health:read", "Physiology summary",
     "Synced physiology as range-level aggregates against your own baseline. Averages and days observed only, never a "
     "minute-by-minute series, never raw readings.",
     false, true},
});

// In the order in which they were chosen.
using McpScopes = std::vector<McpScope>;

// What pairing starts from: all that holds neither the user's words nor health data.
inline const McpScopes kDefaultMcpScopes{McpScope::checkins, McpScope::timeline, McpScope::model, McpScope::signals,
                                         McpScope::demand};
// The same without the user's moods.
inline const McpScopes kWorkOnlyMcpScopes{McpScope::model, McpScope::signals, McpScope::demand};

}  // namespace tavi
