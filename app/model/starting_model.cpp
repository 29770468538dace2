#include "app/model/starting_model.h"

#include "base/lists.h"

namespace tavi {
namespace {

template <class Enum, class Row, std::size_t N>
std::vector<Enum> distinctValues(const EnumTable<Enum, Row, N>& table, const Json& list) {
  std::vector<Enum> values;
  for (const Json& item : list.items()) {
    const std::optional<Enum> value = table.fromId(item.as<QString>());
    if (value && !containsValue(values, *value)) values.push_back(*value);
  }
  return values;
}

std::optional<InterferenceNotch> readNotch(const Json& json) {
  if (const auto notch = kInterferenceNotches.fromId(json.get<QString>("interference_line"))) return notch;
  if (const auto style = kInterventionStyles.fromId(json.get<QString>("intervention_style"))) {
    return kInterventionStyles[*style].notch;
  }
  return std::nullopt;
}

OrderedMap<QString, FieldStatus> readFieldStatus(const Json& json) {
  OrderedMap<QString, FieldStatus> statuses;
  for (const auto& [field, value] : json.members()) {
    if (const auto status = kFieldStatuses.fromId(value.as<QString>())) statuses[field] = *status;
  }
  return statuses;
}

}  // namespace

Json StartingModel::toJson() const {
  JsonObject statuses;
  for (const auto& [field, status] : fieldStatus) statuses.append(field, kFieldStatuses.id(status));
  return JsonObject{{"best_work_markers", kBestWorkMarkers.ids(bestWorkMarkers)},
                    {"primary_derailers", kDerailers.ids(primaryDerailers)},
                    {"current_intention", kIntentions.id(currentIntention)},
                    {"protection_target", kProtectionTargets.id(protectionTarget)},
                    {"interference_line", kInterferenceNotches.id(interferenceNotch)},
                    {"reflection_cadence", kReflectionCadences.id(reflectionCadence)},
                    {"field_status", statuses},
                    {"completed_at", completedAt},
                    {"captured_at", capturedAt},
                    {"origin", kModelOrigins.id(origin)}};
}

StartingModel StartingModel::fromJson(const Json& json) {
  return {
      .bestWorkMarkers = distinctValues(kBestWorkMarkers, json["best_work_markers"]),
      .primaryDerailers = distinctValues(kDerailers, json["primary_derailers"]),
      .currentIntention = kIntentions.fromId(json.get<QString>("current_intention")),
      .protectionTarget = kProtectionTargets.fromId(json.get<QString>("protection_target")),
      .interferenceNotch = readNotch(json),
      .reflectionCadence =
          kReflectionCadences.fromId(json.get<QString>("reflection_cadence")).value_or(ReflectionCadence::dailyCheckIn),
      .fieldStatus = readFieldStatus(json["field_status"]),
      .completedAt = json.get<DateTime>("completed_at"),
      .capturedAt = json.get<DateTime>("captured_at"),
      .origin = kModelOrigins.fromId(json.get<QString>("origin")).value_or(ModelOrigin::onboarding)};
}

InterferenceLine interferenceLineOf(const std::optional<StartingModel>& model) {
  return model ? model->interferenceLine() : InterferenceLine{};
}

bool StepperSeed::isEmpty() const {
  return bestWorkMarkers.empty() && primaryDerailers.empty() && !currentIntention && !protectionTarget;
}

StepperSeed StepperSeed::fromJson(const Json& json) {
  StartingModel answers = StartingModel::fromJson(json);
  return {.email = json.nullable<QString>("email"),
          .personaHint = json.nullable<QString>("persona_hint"),
          .bestWorkMarkers = std::move(answers.bestWorkMarkers),
          .primaryDerailers = std::move(answers.primaryDerailers),
          .currentIntention = answers.currentIntention,
          .protectionTarget = answers.protectionTarget,
          .freeTextNote = json.nullable<QString>("free_text_note"),
          .capturedAt = DateTime::parse(json.nullable<QString>("captured_at").value_or(QString()))};
}

std::optional<StepperSeed> StepperSeed::fromSetting(const Json& value) {
  std::optional<StepperSeed> seed = value.as<StepperSeed>();
  return seed && !seed->isEmpty() ? seed : std::nullopt;
}

}  // namespace tavi
