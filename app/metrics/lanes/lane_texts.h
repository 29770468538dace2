#pragma once

#include <QStringList>

#include <optional>
#include <span>
#include <vector>

#include "app/metrics/lanes/week_lane_record.h"

// The lines that stand with a chart of lanes.
namespace tavi {

// "6 sessions · peak 3 in flight, Tue and Thu · from the history import"; nothing without a shown lane.
std::optional<QString> laneDaySummary(const WeekLaneRecord& record, bool omitPeak = false);

// "Tue 4 · holding 1h 20 · vectoring 12 · done 18:45" for each day with a shown lane. Today's ends in "so far".
QStringList weekLaneDayRows(const WeekLaneRecord& record, std::optional<Date> today = {});

// Wall-clock holding where the live rail knows its spans, else added up and marked "agent-h". Nothing unless every lane
// measured it.
std::optional<QString> holdingPhrase(SessionLaneRail rail, std::span<const SessionLane> lanes);

// The minutes that at least one span covers.
int holdingSpanMinutes(std::vector<LaneSpan> spans);

QString holdingMinutesText(std::int64_t minutes, bool agentHours = true);  // 2h 05 agent-h
QString formatWeekdayList(std::span<const Date> days);                     // Mon, Tue and Thu

}  // namespace tavi
