#include "app/model/clinician_suggestion.h"

#include "base/json_fields.h"
#include "base/text.h"

namespace tavi {
namespace {

// Letter case, underscores and hyphens do not count, and anything unknown is still on offer.
ClinicianSuggestionStatus readStatus(QString text) {
  text.remove('_').remove('-');
  for (const auto& status : kClinicianSuggestionStatuses) {
    if (text.compare(QLatin1StringView(status.id), Qt::CaseInsensitive) == 0) return status.value;
  }
  return ClinicianSuggestionStatus::offered;
}

std::optional<DateTime> localTime(const Json& value) {
  const auto time = value.as<DateTime>();
  return time ? std::optional(time->toLocal()) : std::nullopt;
}

Json utcOrOmitted(std::optional<DateTime> time) { return time ? Json(time->toUtc()) : Json::absent(); }

}  // namespace

Json SuggestedRemedy::toJson() const {
  return JsonObject{
      {"trackedRemedyId", trackedRemedyId}, {"name", name}, {"description", description}, {"category", category}};
}

std::optional<SuggestedRemedy> SuggestedRemedy::fromJson(const Json& json) {
  const auto name = nonBlank(json.get<QString>("name"));
  if (!name) return std::nullopt;
  return SuggestedRemedy{.trackedRemedyId = textFormOf(json["trackedRemedyId"]).value_or(""),
                         .name = *name,
                         .description = json.nullable<QString>("description").value_or(""),
                         .category = json.nullable<QString>("category").value_or("")};
}

ClinicianSuggestion ClinicianSuggestion::withResponse(ClinicianSuggestionStatus response, DateTime at) const {
  ClinicianSuggestion copy = *this;
  copy.status = response;
  copy.respondedAt = at;
  return copy;
}

Json ClinicianSuggestion::toJson() const {
  return JsonObject{{"id", id},
                    {"clinicianName", omitIfNull(clinicianName)},
                    {"clinicianSpecialty", onlyIf(!clinicianSpecialty.isEmpty(), clinicianSpecialty)},
                    {"title", onlyIf(!title.isEmpty(), title)},
                    {"body", omitIfNull(body)},
                    {"prescribedAt", utcOrOmitted(prescribedAt)},
                    {"planId", onlyIf(!planId.isEmpty(), planId)},
                    {"remedies", onlyIf(!remedies.empty(), remedies)},
                    {"status", kClinicianSuggestionStatuses.id(status)},
                    {"respondedAt", utcOrOmitted(respondedAt)},
                    {"outcome", omitIfNull(kClinicianMoveOutcomes.id(outcome))}};
}

std::optional<ClinicianSuggestion> ClinicianSuggestion::fromJson(const Json& json) {
  const QString id = json.get<QString>("id", {});
  if (id.isEmpty()) return std::nullopt;
  const auto status = readStatus(json.nullable<QString>("status").value_or(""));
  const auto title = nonBlank(json.get<QString>("title"));
  if (!title && status != ClinicianSuggestionStatus::noAction) return std::nullopt;

  const auto prescribedAt = localTime(json["prescribedAt"]);
  return ClinicianSuggestion{.id = id,
                             .clinicianName = nonBlank(json.get<QString>("clinicianName")),
                             .clinicianSpecialty = trim(json.nullable<QString>("clinicianSpecialty").value_or("")),
                             .title = title.value_or(""),
                             .body = nonBlank(json.get<QString>("body")),
                             .prescribedAt = prescribedAt ? prescribedAt : localTime(json["suggestedAt"]),
                             .planId = textFormOf(json["planId"]).value_or(""),
                             .remedies = readObjects<SuggestedRemedy>(json["remedies"]),
                             .status = status,
                             .respondedAt = localTime(json["respondedAt"]),
                             .outcome = kClinicianMoveOutcomes.fromId(json.nullable<QString>("outcome"))};
}

std::optional<ClinicianSuggestion> suggestionAfterFetch(std::optional<ClinicianSuggestion> held,
                                                        std::optional<ClinicianSuggestion> fetched) {
  constexpr auto kOffered = ClinicianSuggestionStatus::offered;
  const bool isBehind =
      held && fetched && held->id == fetched->id && held->status != kOffered && fetched->status == kOffered;
  return isBehind ? held : fetched;
}

}  // namespace tavi
