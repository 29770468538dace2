#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "base/date_time.h"
#include "base/enum_table.h"
#include "base/json.h"

// The move for the week that a user's clinician suggests. Each `fromJson` gives nothing for a value that does not make
// a record, and throws JsonError for a wrongly typed field.
namespace tavi {

enum class ClinicianSuggestionStatus { offered, accepted, declined, noAction };
inline constexpr auto kClinicianSuggestionStatuses = enumTable<ClinicianSuggestionStatus>({
    {ClinicianSuggestionStatus::offered, "proposed"},
    {ClinicianSuggestionStatus::accepted, "accepted"},
    {ClinicianSuggestionStatus::declined, "declined"},
    {ClinicianSuggestionStatus::noAction, "noAction"},
});

enum class ClinicianMoveOutcome { kept, rerun, dropped };
inline constexpr auto kClinicianMoveOutcomes = enumTable<ClinicianMoveOutcome>({
    {ClinicianMoveOutcome::kept, "kept"},
    {ClinicianMoveOutcome::rerun, "rerun"},
    {ClinicianMoveOutcome::dropped, "dropped"},
});

// Why the account did not record an outcome.
enum class ClinicianOutcomeRefusal { notFound, notAccepted, invalidOutcome, unknownRemedy, unreachable };
inline constexpr auto kClinicianOutcomeRefusals = enumTable<ClinicianOutcomeRefusal>({
    {ClinicianOutcomeRefusal::notFound, "notFound"},
    {ClinicianOutcomeRefusal::notAccepted, "notAccepted"},
    {ClinicianOutcomeRefusal::invalidOutcome, "invalidOutcome"},
    {ClinicianOutcomeRefusal::unknownRemedy, "unknownRemedy"},
    {ClinicianOutcomeRefusal::unreachable, "unreachable"},
});

struct SuggestedRemedy {
  QString trackedRemedyId;
  QString name;
  QString description;
  QString category;

  Json toJson() const;
  static std::optional<SuggestedRemedy> fromJson(const Json& json);
  bool operator==(const SuggestedRemedy&) const = default;
};

struct ClinicianSuggestion {
  QString id;
  std::optional<QString> clinicianName;
  QString clinicianSpecialty;
  QString title;  // Empty only when there is no action.
  std::optional<QString> body;
  std::optional<DateTime> prescribedAt;
  QString planId;
  std::vector<SuggestedRemedy> remedies;
  ClinicianSuggestionStatus status = ClinicianSuggestionStatus::offered;
  std::optional<DateTime> respondedAt;
  std::optional<ClinicianMoveOutcome> outcome;

  ClinicianSuggestion withResponse(ClinicianSuggestionStatus response, DateTime at) const;

  Json toJson() const;
  static std::optional<ClinicianSuggestion> fromJson(const Json& json);
  bool operator==(const ClinicianSuggestion&) const = default;
};

// What to hold after a fetch: the fetched one, unless that would undo an answer that the account has not caught up
// with.
std::optional<ClinicianSuggestion> suggestionAfterFetch(std::optional<ClinicianSuggestion> held,
                                                        std::optional<ClinicianSuggestion> fetched);

}  // namespace tavi
