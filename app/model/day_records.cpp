#include "app/model/day_records.h"

#include "base/json_fields.h"
#include "base/text.h"

namespace tavi {
namespace {

// As it was typed, white space and all.
std::optional<QString> unlessBlank(const Json& value) {
  const auto text = value.as<QString>();
  return text && !isBlank(*text) ? text : std::nullopt;
}

std::optional<int> readRating(const Json& value) {
  const int rating = value.isInt() ? value.require<int>() : 0;
  return rating >= 1 && rating <= 5 ? std::optional(rating) : std::nullopt;
}

}  // namespace

Json SessionIntention::toJson() const {
  return JsonObject{{"date", date.midnight()},
                    {"declaredGoal", declaredGoal},
                    {"declaredAt", declaredAt},
                    {"roomFor", omitIfNull(roomFor)}};
}

std::optional<SessionIntention> SessionIntention::fromJson(const Json& json) {
  const auto date = json.get<Date>("date");
  const auto goal = unlessBlank(json["declaredGoal"]);
  const auto declaredAt = json.get<DateTime>("declaredAt");
  if (!date || !goal || !declaredAt) return std::nullopt;
  return SessionIntention{*date, *goal, *declaredAt, unlessBlank(json["roomFor"])};
}

Json ShutdownRitual::toJson() const {
  return JsonObject{
      {"date", date.midnight()}, {"tomorrowsStartingPoint", tomorrowsStartingPoint}, {"completedAt", completedAt}};
}

std::optional<ShutdownRitual> ShutdownRitual::fromJson(const Json& json) {
  const auto date = json.get<Date>("date");
  const auto startingPoint = json.get<QString>("tomorrowsStartingPoint");
  const auto completedAt = json.get<DateTime>("completedAt");
  if (!date || !startingPoint || !completedAt) return std::nullopt;
  return ShutdownRitual{*date, *startingPoint, *completedAt};
}

Json WorkSelfReport::toJson() const {
  return JsonObject{{"date", date.midnight()},
                    {"confidenceRating", confidenceRating},
                    {"clarityRating", clarityRating},
                    {"reportedAt", reportedAt}};
}

std::optional<WorkSelfReport> WorkSelfReport::fromJson(const Json& json) {
  const auto date = json.get<Date>("date");
  const auto confidence = readRating(json["confidenceRating"]);
  const auto clarity = readRating(json["clarityRating"]);
  const auto reportedAt = json.get<DateTime>("reportedAt");
  if (!date || !confidence || !clarity || !reportedAt) return std::nullopt;
  return WorkSelfReport{*date, *confidence, *clarity, *reportedAt};
}

DayLanding DayLanding::normalized() const {
  const bool fellShort = answer == DayLandingAnswer::partly || answer == DayLandingAnswer::notToday;
  return {
      .date = date,
      .answer = answer,
      .answeredAt = answeredAt,
      .changedTo = answer == DayLandingAnswer::changed ? nonBlank(changedTo) : std::nullopt,
      .causes = filtered(kTookItCauses.values(),
                         [&](TookItCause cause) { return fellShort && containsValue(causes, cause); }),
  };
}

Json DayLanding::toJson() const {
  const DayLanding kept = normalized();
  return JsonObject{{"date", date.midnight()},
                    {"answer", kDayLandingAnswers.id(answer)},
                    {"answeredAt", answeredAt},
                    {"changedTo", omitIfNull(kept.changedTo)},
                    {"causes", onlyIf(!kept.causes.empty(), kTookItCauses.ids(kept.causes))}};
}

std::optional<DayLanding> DayLanding::fromJson(const Json& json) {
  const auto date = json.get<Date>("date");
  const auto answer = kDayLandingAnswers.fromId(json.get<QString>("answer"));
  const auto answeredAt = json.get<DateTime>("answeredAt");
  if (!date || !answer || !answeredAt) return std::nullopt;
  const auto causes = kTookItCauses.fromIds(json.get<QStringList>("causes", {}));
  return DayLanding{*date, *answer, *answeredAt, json.get<QString>("changedTo"), causes}.normalized();
}

Json ImportWalkAnswer::toJson() const {
  return JsonObject{{"beat_id", beatId},
                    {"day", day.midnight()},
                    {"outcome", kImportWalkOutcomes.id(outcome)},
                    {"answered_at", answeredAt}};
}

std::optional<ImportWalkAnswer> ImportWalkAnswer::fromJson(const Json& json) {
  const auto beatId = json.get<QString>("beat_id");
  const auto day = json.get<DateTime>("day");
  const auto outcome = kImportWalkOutcomes.fromId(lowerCased(json.get<QString>("outcome")));
  if (!beatId || !day || !outcome) return std::nullopt;
  return ImportWalkAnswer{*beatId, day->date(), *outcome, json.get<DateTime>("answered_at", *day)};
}

}  // namespace tavi
