#include "app/model/check_in.h"

#include "app/model/testing/check_in_builder.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(CheckIn, ReadsBackWhatItWrote) {
  const CheckIn full = checkInAt("2025-03-03T09:30:00.000123"_at)
                           .derivedRating(4)
                           .mood(23, 8)
                           .derailers({TaviDerailer::reactiveWork, TaviDerailer::promptChurn})
                           .held(false)
                           .clarity(2)
                           .latitude(5)
                           .note("Long")
                           .appraised(StressPerception::threat)
                           .retrospective()
                           .set(&CheckIn::kind, CheckInKind::micro)
                           .set(&CheckIn::emotionLabel, "Tired")
                           .set(&CheckIn::emotionLabelProvenance, EmotionLabelProvenance::reported)
                           .set(&CheckIn::absorptionProvenance, AbsorptionProvenance::suppressedByCalibration)
                           .set(&CheckIn::absorptionAskBasis, AbsorptionAskBasis::exploration)
                           .set(&CheckIn::conversationId, "c1")
                           .set(&CheckIn::reportedAt, "2025-03-04T10:00"_at);
  EXPECT_EQ(*parseCheckIn(full.toJson()), full);
  EXPECT_EQ(CheckIn().toJson().members().size(), 26U);
  EXPECT_EQ(*parseCheckIn("{}"_json), CheckIn{.at = DateTime::local(2000)});
}

TEST(CheckIn, AnOlderRowGetsItsProvenancesFromItsAnswers) {
  const CheckIn read = *parseCheckIn(R"({"rating": 7.9, "stress_perception": "Challenge", "absorption": "dreamy",
    "derailers_hit": ["promptChurn", "PromptChurn", 3, "promptChurn"], "work_clarity": 4, "mood_x": 99, "mood_y": -5})"_json);
  EXPECT_EQ(read.rating, 7);
  EXPECT_EQ(read.stressPerception, StressPerception::challenge);
  EXPECT_EQ(read.appraisalProvenance, AppraisalProvenance::reported);
  EXPECT_EQ(read.absorption, std::nullopt);
  EXPECT_EQ(read.absorptionProvenance, AbsorptionProvenance::reported);
  EXPECT_EQ(read.derailersHit, std::vector{TaviDerailer::promptChurn});
  EXPECT_EQ(read.derailersProvenance, CheckInItemProvenance::reported);
  EXPECT_EQ(read.workClarityProvenance, CheckInItemProvenance::notCollected);
  EXPECT_EQ(read.moodPoint(), (MoodPoint{31, 0}));
}

TEST(CheckIn, RefusesAWrongTypeOrAnUnknownPerception) {
  EXPECT_EQ(parseCheckIn(R"({"stress_perception": "Calm"})"_json).error().message,
            "Invalid StressPerception value: Calm");
  EXPECT_FALSE(parseCheckIn(R"({"rating": "4"})"_json));
  EXPECT_FALSE(parseCheckIn(R"({"at": 5})"_json));
}

TEST(CheckIn, LaterAdditionsOnlyFillGaps) {
  const CheckIn added = CheckIn().withConversationId("first").withStressPerception(StressPerception::threat);
  EXPECT_EQ(added.stressPerception, StressPerception::threat);
  EXPECT_EQ(added.withConversationId("second").withStressPerception(StressPerception::challenge), added);
  const CheckIn suppressed{.appraisalProvenance = AppraisalProvenance::suppressedByRule};
  EXPECT_EQ(suppressed.withStressPerception(StressPerception::threat), suppressed);
}

}  // namespace
}  // namespace tavi
