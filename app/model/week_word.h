#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "base/enum_table.h"
#include "base/json.h"

// The user's answers to the one-word reading of a week.
namespace tavi {

// The order is that of the last tie-break.
enum class WeekWordFigure { holding, vectoring, dispatch, traffic };

inline constexpr auto kWeekWordFigures = enumTable<WeekWordFigure>({
    {WeekWordFigure::holding, "holding", "Holding"},
    {WeekWordFigure::vectoring, "vectoring", "Vectoring"},
    {WeekWordFigure::dispatch, "dispatch", "Dispatch"},
    {WeekWordFigure::traffic, "traffic", "Traffic"},
});

enum class WeekWordAnswer { keptProposed, keptChosen, letGo };

inline constexpr auto kWeekWordAnswers = enumTable<WeekWordAnswer>({
    {WeekWordAnswer::keptProposed, "kept_proposed"},
    {WeekWordAnswer::keptChosen, "kept_chosen"},
    {WeekWordAnswer::letGo, "let_go"},
});

struct WeekWordRecord {
  Date weekStart;  // A Monday.
  WeekWordAnswer answer = WeekWordAnswer::letGo;
  std::optional<WeekWordFigure> figure;  // Present exactly when a word was kept.
  std::optional<WeekWordFigure> proposedFigure;
  DateTime at;
  std::optional<int> daysAbove;
  std::optional<int> daysRead;
  std::vector<int> drawnFrom;  // The numbers behind the kept figure's reading.

  Json toJson() const;
  static std::optional<WeekWordRecord> fromJson(const Json& json);

  bool operator==(const WeekWordRecord&) const = default;
};

// The latest answer for the week that holds the day.
std::optional<WeekWordRecord> latestWeekWordFor(std::span<const WeekWordRecord> records, Date day);

// The words kept in the eight weeks up to the one that holds the day, oldest first.
std::array<std::optional<WeekWordRecord>, 8> recentWeekWords(std::span<const WeekWordRecord> records, Date day);

// A Monday gives the Monday a week later.
inline Date nextMondayAfter(Date day) { return day.weekStart().plusDays(7); }

}  // namespace tavi
