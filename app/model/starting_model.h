#pragma once

#include <optional>
#include <vector>

#include "app/model/focus_vocabulary.h"
#include "app/model/interference.h"
#include "base/enum_table.h"
#include "base/json.h"
#include "base/ordered_map.h"

namespace tavi {

enum class BestWorkMarker {
  deepFocus,
  highQualityOutput,
  clearDecisions,
  steadyEnergy,
  fewerDerailments,
  progressOnOneHardThing,
  calmUnderPressure,
};

inline constexpr auto kBestWorkMarkers = enumTable<BestWorkMarker>({
    {BestWorkMarker::deepFocus, "deepFocus", "Deep uninterrupted focus"},
    {BestWorkMarker::highQualityOutput, "highQualityOutput", "High-quality output"},
    {BestWorkMarker::clearDecisions, "clearDecisions", "Clear decisions"},
    {BestWorkMarker::steadyEnergy, "steadyEnergy", "Steady energy"},
    {BestWorkMarker::fewerDerailments, "fewerDerailments", "Fewer derailments"},
    {BestWorkMarker::progressOnOneHardThing, "progressOnOneHardThing", "Meaningful progress on one hard thing"},
    {BestWorkMarker::calmUnderPressure, "calmUnderPressure", "Calm execution under pressure"},
});

enum class ReflectionCadence { dailyCheckIn, threePerWeek, weeklyOnly, onAnomaly };

inline constexpr auto kReflectionCadences = enumTable<ReflectionCadence>({
    {ReflectionCadence::dailyCheckIn, "dailyCheckIn", "30-second daily check-in + weekly review"},
    {ReflectionCadence::threePerWeek, "threePerWeek", "Three quick reflections a week + weekly review"},
    {ReflectionCadence::weeklyOnly, "weeklyOnly", "Weekly review only"},
    {ReflectionCadence::onAnomaly, "onAnomaly", "Only prompt me when something looks unusual"},
});

// What older models hold in place of an interference notch.
enum class InterventionStyle { showPatterns, suggestExperiments, promptWhenOff, protectWorkBlocks, coachActively };

struct InterventionStyleRow {
  InterventionStyle value;
  const char* id;
  const char* label;
  InterferenceNotch notch;
};

inline constexpr auto kInterventionStyles = enumTable<InterventionStyle, InterventionStyleRow>({
    {InterventionStyle::showPatterns, "showPatterns", "Just show me patterns", InterferenceNotch::reflect},
    {InterventionStyle::suggestExperiments, "suggestExperiments", "Suggest small experiments",
     InterferenceNotch::suggest},
    {InterventionStyle::promptWhenOff, "promptWhenOff", "Prompt me when something looks off",
     InterferenceNotch::interrupt},
    {InterventionStyle::protectWorkBlocks, "protectWorkBlocks", "Help me protect high-value work blocks",
     InterferenceNotch::anticipate},
    {InterventionStyle::coachActively, "coachActively", "Coach me more actively over time",
     InterferenceNotch::anticipate},
});

// How a field of the starting model came by its value.
enum class FieldStatus { seeded, confirmed, refined, observed, learned, detected };

inline constexpr auto kFieldStatuses = enumTable<FieldStatus>({
    {FieldStatus::seeded, "seeded"},
    {FieldStatus::confirmed, "confirmed"},
    {FieldStatus::refined, "refined"},
    {FieldStatus::observed, "observed"},
    {FieldStatus::learned, "learned"},
    {FieldStatus::detected, "detected"},
});

enum class ModelOrigin { onboarding, emptySeed };

inline constexpr auto kModelOrigins = enumTable<ModelOrigin>({
    {ModelOrigin::onboarding, "onboarding"},
    {ModelOrigin::emptySeed, "emptySeed"},
});

// What the user told the app about their work at onboarding, and has refined since.
struct StartingModel {
  std::vector<BestWorkMarker> bestWorkMarkers;  // Both lists hold each value once, in the order given.
  std::vector<TaviDerailer> primaryDerailers;
  std::optional<TaviIntention> currentIntention;
  std::optional<ProtectionTarget> protectionTarget;
  std::optional<InterferenceNotch> interferenceNotch;
  ReflectionCadence reflectionCadence = ReflectionCadence::dailyCheckIn;
  OrderedMap<QString, FieldStatus> fieldStatus;  // By the field's JSON key.
  std::optional<DateTime> completedAt;
  std::optional<DateTime> capturedAt;
  ModelOrigin origin = ModelOrigin::onboarding;

  InterferenceLine interferenceLine() const { return InterferenceLine::fromNotch(interferenceNotch); }

  Json toJson() const;
  // Never fails: whatever is missing or unreadable takes its default.
  static StartingModel fromJson(const Json& json);

  bool operator==(const StartingModel&) const = default;
};

// The default line while there is no model.
InterferenceLine interferenceLineOf(const std::optional<StartingModel>& model);

// Onboarding answers that arrive ready-made in the settings file.
struct StepperSeed {
  static constexpr auto kSettingsKey = "website_stepper_seed";

  std::optional<QString> email;
  std::optional<QString> personaHint;
  std::vector<BestWorkMarker> bestWorkMarkers;
  std::vector<TaviDerailer> primaryDerailers;
  std::optional<TaviIntention> currentIntention;
  std::optional<ProtectionTarget> protectionTarget;
  std::optional<QString> freeTextNote;
  std::optional<DateTime> capturedAt;

  // Whether it answers none of the onboarding questions.
  bool isEmpty() const;

  // Throws JsonError when one of the texts has another type.
  static StepperSeed fromJson(const Json& json);
  // The seed in the setting's value, unless it is unreadable or empty.
  static std::optional<StepperSeed> fromSetting(const Json& value);
};

}  // namespace tavi
