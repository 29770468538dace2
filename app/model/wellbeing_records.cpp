#include "app/model/wellbeing_records.h"

#include "base/json_fields.h"

namespace tavi {
namespace {

QStringList textList(const Json& list) {
  QStringList texts;
  for (const Json& item : list.items()) texts.append(item.toText());
  return texts;
}

}  // namespace

WeeklyAction WeeklyAction::fromJson(const Json& json) {
  const auto text = [&](QAnyStringView key) { return json.nullable<QString>(key); };
  return {.id = text("id").value_or(""),
          .derivedFromState = text("derivedFromState").value_or("Baseline"),
          .weekStartDate = timeIfItParses(json, "weekStartDate"),
          .focus = text("focus").value_or(""),
          .minimumAction = text("minimumAction").value_or(""),
          .protectiveBoundary = text("protectiveBoundary").value_or(""),
          .noticePrompt = text("noticePrompt").value_or(""),
          .whyThisAction = text("whyThisAction").value_or(""),
          .status = text("status").value_or("Proposed"),
          .completionScore = json.nullable<double>("completionScore"),
          .userNotes = text("userNotes")};
}

WellbeingMetricsBucket WellbeingMetricsBucket::fromJson(const Json& json) {
  const auto number = [&](QAnyStringView key) { return json.nullable<double>(key); };
  const auto count = [&](QAnyStringView key) { return json.nullable<int>(key).value_or(0); };
  const auto firstPresent = [&](const char* key, const char* otherKey) { return json[key].isNull() ? otherKey : key; };
  return {.bucketDate = timeIfItParses(json, firstPresent("bucketDate", "BucketDate")),
          .granularity = json.nullable<QString>(firstPresent("granularity", "Granularity")),
          .weekStartDate = timeIfItParses(json, "weekStartDate"),
          .conExpAvg = number("conExpAvg"),
          .kScoreAvg = number("kScoreAvg"),
          .stressChallengeRatio = number("stressChallengeRatio"),
          .controlScoreLatest = number("controlScoreLatest"),
          .drScoreLatest = number("drScoreLatest"),
          .checkinCount = count("checkinCount"),
          .hrvAvg = number("hrvAvg"),
          .hrvBaselineDeviation = number("hrvBaselineDeviation"),
          .restingHrAvg = number("restingHrAvg"),
          .restingHrBaselineDeviation = number("restingHrBaselineDeviation"),
          .sleepHoursAvg = number("sleepHoursAvg"),
          .sleepScoreAvg = number("sleepScoreAvg"),
          .recoveryTrendDirection = count("recoveryTrendDirection"),
          .activeDays = count("activeDays"),
          .practiceTotalMinutes = number("practiceTotalMinutes"),
          .practiceCount = count("practiceCount"),
          .weeklyActionAdherence = number("weeklyActionAdherence"),
          .chatDepthAvg = number("chatDepthAvg"),
          .recoveryPressureIndex = number("recoveryPressureIndex"),
          .loadPersistenceIndex = number("loadPersistenceIndex"),
          .selfRegulationResponseIndex = number("selfRegulationResponseIndex"),
          .agencyFrictionIndex = number("agencyFrictionIndex"),
          .escalationNeedIndex = number("escalationNeedIndex")};
}

DebriefMetricTrend DebriefMetricTrend::fromJson(const Json& json) {
  json.require<JsonObject>();
  return {.name = json.nullable<QString>("name"),
          .value = json.nullable<double>("value").value_or(0),
          .trend = json.nullable<QString>("trend"),
          .direction = json.nullable<int>("direction")};
}

WeeklyDebrief WeeklyDebrief::fromJson(const Json& json) {
  using Trends = std::vector<DebriefMetricTrend>;
  return {.weekStartDate = timeIfItParses(json, "weekStartDate"),
          .narrative = json.nullable<QString>("narrative").value_or(""),
          .highlights = textList(json["highlights"]),
          .reflectiveQuestions = textList(json["reflectiveQuestions"]),
          .metricTrends = json.nullable<Trends>("metricTrends").value_or(Trends())};
}

}  // namespace tavi
