#pragma once

#include <optional>

#include "base/enum_table.h"

// What the user aims at, what they protect and what gets in the way. Each is stored under its value's name.
namespace tavi {

enum class TaviDerailer {
  chatInterruptions,
  tooManyMeetings,
  contextSwitching,
  promptChurn,
  decisionFatigue,
  unclearPriorities,
  lateDayFatigue,
  reactiveWork,
};

// A label that is the subject of a sentence says whether its verb is plural.
template <class Enum>
struct SubjectRow {
  Enum value;
  const char* id;
  const char* label;
  bool isPlural = false;
};

inline constexpr auto kDerailers = enumTable<TaviDerailer, SubjectRow<TaviDerailer>>({
    {TaviDerailer::chatInterruptions, "chatInterruptions", "Interruptions from Slack or chat", true},
    {TaviDerailer::tooManyMeetings, "tooManyMeetings", "Too many meetings", true},
    {TaviDerailer::contextSwitching, "contextSwitching", "Context switching between tools"},
    {TaviDerailer::promptChurn, "promptChurn", "Prompt churn with AI tools"},
    {TaviDerailer::decisionFatigue, "decisionFatigue", "Decision fatigue"},
    {TaviDerailer::unclearPriorities, "unclearPriorities", "Unclear priorities", true},
    {TaviDerailer::lateDayFatigue, "lateDayFatigue", "Mental fatigue"},
    {TaviDerailer::reactiveWork, "reactiveWork", "Constant reactive work"},
});

enum class TaviIntention {
  protectDeepWork,
  reduceFragmentation,
  improveConsistency,
  betterDecisionsUnderLoad,
  understandEnergyPatterns,
  recoverBetween,
  reduceBadAfternoons,
};

inline constexpr auto kIntentions = enumTable<TaviIntention>({
    {TaviIntention::protectDeepWork, "protectDeepWork", "Protect deep work"},
    {TaviIntention::reduceFragmentation, "reduceFragmentation", "Reduce fragmentation"},
    {TaviIntention::improveConsistency, "improveConsistency", "Improve consistency"},
    {TaviIntention::betterDecisionsUnderLoad, "betterDecisionsUnderLoad", "Make better decisions under load"},
    {TaviIntention::understandEnergyPatterns, "understandEnergyPatterns", "Understand energy and timing patterns"},
    {TaviIntention::recoverBetween, "recoverBetween", "Recover better between work blocks"},
    {TaviIntention::reduceBadAfternoons, "reduceBadAfternoons", "Reduce bad afternoons"},
});

enum class ProtectionTarget {
  morningFocus,
  deepCodingBlocks,
  afternoonClarity,
  recoveryBetweenSessions,
  lowInterruptionWindows,
  momentumOnHardProblems,
  calmUnderPressure,
};

inline constexpr auto kProtectionTargets = enumTable<ProtectionTarget, SubjectRow<ProtectionTarget>>({
    {ProtectionTarget::morningFocus, "morningFocus", "Focus block"},
    {ProtectionTarget::deepCodingBlocks, "deepCodingBlocks", "Deep coding blocks", true},
    {ProtectionTarget::afternoonClarity, "afternoonClarity", "Clear thinking in the afternoon"},
    {ProtectionTarget::recoveryBetweenSessions, "recoveryBetweenSessions", "Recovery between sessions"},
    {ProtectionTarget::lowInterruptionWindows, "lowInterruptionWindows", "Low-interruption work windows", true},
    {ProtectionTarget::momentumOnHardProblems, "momentumOnHardProblems", "Momentum on hard problems"},
    {ProtectionTarget::calmUnderPressure, "calmUnderPressure", "Calm under pressure"},
});

// Local hours, the end excluded.
struct ProtectedHours {
  int startHour = 0;
  int endHour = 0;

  bool operator==(const ProtectedHours&) const = default;
};

// Only the morning focus block has hours of its own.
constexpr std::optional<ProtectedHours> defaultWindow(ProtectionTarget target) {
  if (target != ProtectionTarget::morningFocus) return std::nullopt;
  return ProtectedHours{.startHour = 9, .endHour = 12};
}

}  // namespace tavi
