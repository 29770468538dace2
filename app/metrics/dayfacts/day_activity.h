#pragma once

#include <QString>

#include <optional>
#include <span>
#include <vector>

#include "app/metrics/dayfacts/day_facts.h"
#include "app/model/day_activity_line.h"
#include "app/model/day_association.h"

// Short texts that are placed at a time of the day.
namespace tavi {

// One for each repository with sessions, one for the sessions outside any, and one for each run; earliest first.
std::vector<DayActivityLine> dayActivityLines(const DayFacts& facts);

// "api · 1h 45m since 9:15 · 2 sessions · last commit 11:02", of the focus repository when there is one.
std::optional<QString> sinceLine(const DayFacts& facts, const std::optional<DayAssociation>& focus, DateTime now,
                                 DateTime since);

// The time that at least one session covers: between two instants, or at all.
Duration unionTimeWithin(std::span<const DayFactsSession> sessions, DateTime from, DateTime to);
Duration unionDuration(std::span<const DayFactsSession> sessions);

}  // namespace tavi
