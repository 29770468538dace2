#include "app/model/care.h"
#include "app/model/clinician_suggestion.h"
#include "app/model/health_series.h"
#include "app/model/wellbeing_records.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(ClinicianSuggestion, ForgivesWhatItCanAndReadsBackWhatItWrote) {
  const ClinicianSuggestion read = ClinicianSuggestion::fromJson(R"({"id": "s1", "status": "NO_ACTION",
    "clinicianName": "  ", "planId": 42, "prescribedAt": "soon", "suggestedAt": "2025-03-03T09:00:00Z", "outcome": "Kept",
    "remedies": [{}, {"name": " "}, {"name": " Walk ", "trackedRemedyId": 7}]})"_json)
                                       .value();
  EXPECT_EQ(read, (ClinicianSuggestion{.id = "s1",
                                       .prescribedAt = "2025-03-03T09:00Z"_at,
                                       .planId = "42",
                                       .remedies = {{"7", "Walk"}},
                                       .status = ClinicianSuggestionStatus::noAction}));
  EXPECT_EQ(ClinicianSuggestion::fromJson(read.toJson()), read);
  EXPECT_FALSE(ClinicianSuggestion::fromJson(R"({"id": "s1", "status": "done", "title": " "})"_json));
  EXPECT_THROW(ClinicianSuggestion::fromJson(R"({"id": "s1", "status": 1})"_json), JsonError);
}

TEST(ClinicianSuggestion, AFetchDoesNotUndoALocalAnswer) {
  const ClinicianSuggestion offered{.id = "s1", .title = "Walk"};
  const ClinicianSuggestion accepted = offered.withResponse(ClinicianSuggestionStatus::accepted, {});
  EXPECT_EQ(suggestionAfterFetch(accepted, offered), accepted);
  EXPECT_EQ(suggestionAfterFetch(accepted, ClinicianSuggestion{.id = "s2"})->id, "s2");
  EXPECT_EQ(suggestionAfterFetch(accepted, std::nullopt), std::nullopt);
}

TEST(CareBridgeOffer, ShowsOnlyWithAnIdAndSomethingToSay) {
  const auto offer = CareBridgeOffer::fromJson(R"({"offerId": "o", "evidenceLines": ["Late", 3],
    "quotedLines": [{"text": " ", "saidAt": "2025-03-03"}, {"text": "No time"}, {"text": " Tired ", "saidAt": "2025-03-03"}],
    "disclosure": {"neverShared": ["Notes"]}})"_json);
  EXPECT_TRUE(offer.isShowable());
  EXPECT_EQ(offer.evidenceLines, QStringList{"Late"});
  EXPECT_THAT(offer.quotedLines, testing::ElementsAre(testing::Field(&QuotedLine::text, "Tired")));
  EXPECT_EQ(offer.neverShared, QStringList{"Notes"});

  EXPECT_FALSE(CareBridgeOffer::fromJson(R"({"offerId": "o"})"_json).isShowable());
  EXPECT_FALSE(CareBridgeOffer::fromJson(R"({"evidenceLines": ["Late"]})"_json).isShowable());
  EXPECT_TRUE(CareBridgeOffer::fromJson(R"({"offerId": "o", "kind": "disclosure_check"})"_json).isShowable());
  EXPECT_FALSE(tryRead<CareBridgeOffer>(R"({"quotedLines": {}})"_json));
}

TEST(WellbeingRecords, FillDefaultsAndRefuseWrongTypes) {
  EXPECT_EQ(WeeklyAction::fromJson("{}"_json).status, "Proposed");
  const auto bucket = WellbeingMetricsBucket::fromJson(R"({"BucketDate": "2025-03-03", "checkinCount": 4.9})"_json);
  EXPECT_EQ(bucket.bucketDate, "2025-03-03"_at);
  EXPECT_EQ(bucket.checkinCount, 4);
  EXPECT_FALSE(WellbeingMetricsBucket::fromJson(R"({"bucketDate": "?", "BucketDate": "2025-03-03"})"_json).bucketDate);
  EXPECT_FALSE(tryRead<WellbeingMetricsBucket>(R"({"checkinCount": "4"})"_json));
  EXPECT_EQ(WeeklyDebrief::fromJson(R"({"highlights": ["a", 3]})"_json).highlights, (QStringList{"a", "3"}));
  EXPECT_FALSE(tryRead<WeeklyDebrief>(R"({"metricTrends": [1]})"_json));
}

TEST(HealthSeries, DropsPointsWithoutATimeAndBoundsItsRange) {
  const auto series = HealthSeries::fromJson(R"({"metricKey": "hrv", "baseline": {"mean": 7},
    "points": [{"avg": 1}, {"t": "2025-03-03T01:00:00Z", "avg": 7.2}]})"_json)
                          .value();
  ASSERT_EQ(series.points.size(), 1U);
  EXPECT_EQ(series.points[0].max, 7.2);
  EXPECT_EQ(series.baselineMean, 7);

  const DateTime now = "2025-03-03T12:00"_at;
  EXPECT_EQ(physiologyRange({}, now + 1h, now).start, now - elapsedDays(7));
  EXPECT_EQ(physiologyRange(now - elapsedDays(120), {}, now).start, now - elapsedDays(90));
  EXPECT_EQ(physiologyRange(now, now, now).start, now - elapsedDays(1));
}

}  // namespace
}  // namespace tavi
