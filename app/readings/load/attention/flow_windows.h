#pragma once

#include <QString>

#include <array>
#include <optional>
#include <span>

#include "app/model/check_in.h"
#include "app/model/day_part.h"

// When in the day named flow clusters, and under which conditions it is more likely.
namespace tavi {

inline constexpr const char* kFlowWindowsHeading = "Flow windows";

// Named flow, one count a check-in; one without an hour counts in no part of the day.
struct FlowByDayPart {
  std::array<int, kDayParts.size()> counts{};
  int total = 0;

  int operator[](DayPart part) const { return counts[static_cast<std::size_t>(part)]; }
};

FlowByDayPart flowByDayPart(std::span<const CheckIn> checkIns);

// The earliest part with the most flow; nothing without any.
std::optional<DayPart> peakDayPart(const FlowByDayPart& flow);

// What a column of the panel says to a screen reader.
QString flowWindowLabel(const FlowByDayPart& flow, DayPart part);

// Weighted counts of check-ins.
struct StrongestWindowCandidate {
  int flow = 0;
  int total = 0;

  double rate() const { return total > 0 ? static_cast<double>(flow) / total : 0; }
};

struct StrongestWindowFinding {
  int flowCount = 0;  // Unweighted.
  StrongestWindowCandidate overall;
  std::array<StrongestWindowCandidate, kDayParts.size()> byDayPart{};
  StrongestWindowCandidate withoutInterruptions;
  StrongestWindowCandidate withInterruptions;
  StrongestWindowCandidate focusHeld;
  StrongestWindowCandidate focusBroke;

  // Whether there is enough named flow to say anything about it.
  bool isReadable() const { return flowCount >= 3; }
};

// Leaves out check-ins whose absorption question was held back by the user's own history, and weighs triple those
// that were asked all the same, which stand for them. A check-in without an hour counts in no part of the day.
StrongestWindowFinding moodReadingDetail(std::span<const CheckIn> checkIns);

std::optional<QString> flowClusterSentence(const StrongestWindowFinding& finding);

struct AbsorptionLikelihood {
  double rate = 0;
  bool notable = false;  // Well above the user's usual rate.
};

// How often blocks like this one were named flow.
AbsorptionLikelihood flowLikelihood(const StrongestWindowFinding& finding, bool interruptionsLanded, DayPart dayPart,
                                    std::optional<bool> focusHeld);

}  // namespace tavi
