#pragma once

#include <span>
#include <vector>

#include "app/model/move_response.h"

// The list of every change that the user has tried, with the lines above it.
namespace tavi {

struct ChangeEntry {
  DateTime date;
  QString title;
  QString detail;
  std::optional<WorkImpact> impact;  // Only with a before and an after.
};

// Newest first. A move that was never resolved drops out after two weeks.
std::vector<ChangeEntry> changeEntries(DateTime now, std::span<const MoveResolution> moveOutcomes,
                                       std::span<const MoveResponse> answeredMoves,
                                       std::span<const WorkExperiment> history);

// "3 Mar", with the year when that is not this one.
QString changeDateText(DateTime date, DateTime now);

// Empty without entries.
QString changesHeading(std::span<const ChangeEntry> entries, DateTime now);

// How many went the intended way; only on the longer ranges, and with two measured entries or more.
std::optional<QString> changesSummary(std::span<const ChangeEntry> entries, int rangeDays);

}  // namespace tavi
