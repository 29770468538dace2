#pragma once

#include <optional>
#include <span>
#include <vector>

#include "app/import/imported_history.h"

// A crossing sets two things from the same imported days side by side: how often a measure occurred on the days when a
// condition held, against the other days. It claims no cause.
namespace tavi {

enum class CrossingCondition { manyProjects, peakWeek, afterHours, lateStart };
enum class CrossingMeasure { rapidReprompts, afterHoursShare };

struct CrossingResearch {
  QString name;
  std::optional<QString> citation;
};

struct Crossing {
  CrossingCondition condition;
  CrossingMeasure measure;
  std::optional<CrossingResearch> research;
};

std::span<const Crossing> crossingCatalogue();

// A day with prompts. A session's after-hours prompts and rapid re-prompts count on the day that it ended.
struct CrossingDay {
  Date day;
  std::int64_t prompts = 0;
  int projects = 0;
  std::optional<int> afterHoursPrompts;
  std::optional<int> rapidReprompts;
  std::optional<int> firstStartMinute;
};

// By day.
std::vector<CrossingDay> buildCrossingDays(std::span<const HistoricalSession> sessions);

struct CrossingSide {
  int days = 0;
  std::int64_t prompts = 0;
  std::int64_t count = 0;

  double rate() const { return double(count) * 100 / double(prompts); }  // Per 100 prompts.
};

struct CrossingComparison {
  Crossing crossing;
  CrossingSide withCondition;
  CrossingSide withoutCondition;
  double gap = 0;  // Between the two rates, relative to the larger.
  QString headline;
  QString caption;
  QString detail;
};

// Nothing when the days are too few or the two sides too alike.
std::optional<CrossingComparison> compareCrossing(const Crossing& crossing, std::span<const CrossingDay> days);

// The catalogue's strongest: by relative gap, then by absolute gap, then the earlier.
std::optional<CrossingComparison> pickRevealCrossing(const ImportedHistory& history);

}  // namespace tavi
