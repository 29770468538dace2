#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "app/import/history_readings.h"
#include "app/model/project_periods.h"

// Machine work per prompt: how many tool calls the agents made for each prompt that the user typed.
namespace tavi {

enum class LeverageAbsence {
  notCollected,        // Nothing was recording for the window.
  nothingRecorded,     // No tool recorded a session in it.
  ratioNotMeasurable,  // There was work, but no count of the prompts behind it.
};

// Tool calls per prompt in the earlier window and in this one.
struct LeverageComparison {
  double earlierRatio = 0;
  double currentRatio = 0;
};

// One tool in one read. The earlier figures are absent without an earlier window, or a session of the tool in it.
struct ToolLeverage {
  QString key;  // A store id, or "all_paired_tools".
  QString label;
  std::int64_t prompts = 0;
  std::int64_t toolCalls = 0;  // Without those of helper agents.
  std::optional<std::int64_t> subagentToolCalls;
  std::int64_t toolCallsUndated = 0;
  std::optional<std::int64_t> earlierPrompts;
  std::optional<std::int64_t> earlierToolCalls;
  std::optional<std::int64_t> subagentTranscriptsOwned;
  std::optional<std::int64_t> earlierSubagentTranscriptsOwned;
  std::optional<std::int64_t> handsOnMinutes;
  std::optional<std::int64_t> supervisingMinutes;
  LeverageTokenAbsence tokenAbsence = LeverageTokenAbsence::notRecordedByTool;
  bool perToolColumn = true;  // False for the live read, which cannot tell tools apart.
};

// A window's first and last day.
struct LeverageDays {
  Date first;
  Date last;

  int count() const { return last - first + 1; }
  bool operator==(const LeverageDays&) const = default;
};

// One read of a window. It has either tools and days, or an absence.
struct LeverageWindow {
  TelemetryProvenance provenance;
  std::vector<ToolLeverage> tools;  // Those with prompts, most first.
  std::optional<LeverageDays> days;
  std::optional<LeverageDays> earlierDays;
  int toolsWithoutPrompts = 0;
  std::optional<LeverageAbsence> absence;
};

// The reads of one range: live, then retrospective, then any other.
struct LeverageSource {
  std::vector<LeverageWindow> windows;

  static LeverageSource fromWindows(std::vector<LeverageWindow> windows);
};

LeverageWindow buildToolLeverage(std::vector<ToolLeverage> tools, TelemetryProvenance provenance, LeverageDays days,
                                 std::optional<LeverageDays> earlierDays = {});

// From the imported history, beside the window of the same length before it when the history reaches that.
// `MetricDayWindow::leverageFor` remembers the result.
LeverageWindow readRetrospectiveLeverage(const ImportedHistory& history, Date first, Date last);

// All paired tools as one; nothing when the answer has no live project.
std::optional<LeverageWindow> liveLeverageWindow(const ProjectPeriods& answer);

std::optional<LeverageComparison> leveragePair(const ToolLeverage& tool);
bool windowOffersComparison(const LeverageWindow& window);
bool windowNeedsReimport(const LeverageWindow& window);
bool sourceHasFigures(const LeverageSource& source);
// What to say when no read has a figure: why the imported history has none, else why the first read has none.
std::optional<LeverageAbsence> leverageEmptyAbsence(const LeverageSource& source);

}  // namespace tavi
