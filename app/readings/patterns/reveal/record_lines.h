#pragma once

#include <QString>

#include <span>

#include "app/metrics/records/project_constellation.h"
#include "app/readings/patterns/reveal/milestones.h"

// The sentences that head the record's panels: how many arrivals shaped it, and how the work moved between projects.
namespace tavi {

// How many arrivals shaped the record; the turns of the month are not arrivals.
QString chaptersSentence(std::span<const RevealMilestone> markers);

// The calendar months that a run touches, both ends counted.
int monthsSpanned(const ProjectEra& run);
// How the work moved between the `groups` projects.
QString projectRunsSentence(const ProjectConstellation& projects, int groups);

}  // namespace tavi
