#pragma once

#include <optional>

#include "app/metrics/dayfacts/day_facts.h"
#include "app/model/day_association.h"

namespace tavi {

// The repository that a line of the user's is about: the one whose name or branch it holds as a word, longest name
// first; else the one with the most sessions that ended at or after `since`; else nothing.
std::optional<DayAssociation> inferLineAssociation(const DayFacts& facts, const QString& line, DateTime since);

}  // namespace tavi
