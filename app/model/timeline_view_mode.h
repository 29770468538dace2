#pragma once

#include "base/enum_table.h"

namespace tavi {

enum class TimelineViewMode { summary, detail, shape, activity, tokens, wellbeing, mcp };

inline constexpr auto kTimelineViewModes = enumTable<TimelineViewMode>({
    {TimelineViewMode::summary, "summary", "Summary"},
    {TimelineViewMode::detail, "detail", "Detail"},
    {TimelineViewMode::shape, "shape", "Shape"},
    {TimelineViewMode::activity, "activity", "Activity"},
    {TimelineViewMode::tokens, "tokens", "Tokens"},
    {TimelineViewMode::wellbeing, "wellbeing", "Readings"},
    {TimelineViewMode::mcp, "mcp", "MCP"},
});

}  // namespace tavi
