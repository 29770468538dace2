#include "app/model/starting_model.h"

#include "app/model/notice.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::ElementsAre;

TEST(StartingModel, GivesEveryMissingKeyItsDefaultAndSurvivesARoundTrip) {
  EXPECT_EQ(StartingModel::fromJson("{}"_json), StartingModel{});

  StartingModel model = StartingModel::fromJson(R"({"best_work_markers": ["nope", "deepFocus", 3, "deepFocus"],
      "primary_derailers": ["promptChurn", "contextSwitching"], "current_intention": "protectDeepWork",
      "protection_target": 7, "reflection_cadence": "weeklyOnly", "field_status": {"current_intention": "refined"},
      "completed_at": "2026-03-02T09:00:00.000", "origin": "emptySeed", "interference_line": "interrupt"})"_json);
  EXPECT_THAT(model.bestWorkMarkers, ElementsAre(BestWorkMarker::deepFocus));
  EXPECT_THAT(model.primaryDerailers, ElementsAre(TaviDerailer::promptChurn, TaviDerailer::contextSwitching));
  EXPECT_FALSE(model.protectionTarget);
  EXPECT_EQ(model.fieldStatus.value("current_intention"), FieldStatus::refined);
  EXPECT_EQ(StartingModel::fromJson(model.toJson()), model);
}

TEST(StartingModel, TakesItsLineFromTheOlderStyleOnlyWithoutANotch) {
  using enum InterferenceNotch;
  const std::pair<Json, InterferenceLine> cases[] = {
      {R"({"interference_line": "Suggest"})"_json, {reflect, false}},
      {R"({"interference_line": "x", "intervention_style": "coachActively"})"_json, {anticipate, true}},
      {R"({"interference_line": "reflect", "intervention_style": "promptWhenOff"})"_json, {reflect, true}},
  };
  for (const auto& [json, line] : cases) EXPECT_EQ(StartingModel::fromJson(json).interferenceLine(), line);
}

TEST(StepperSeed, IsKeptOnlyWhenItAnswersSomething) {
  EXPECT_TRUE(StepperSeed::fromSetting(R"({"current_intention": "recoverBetween"})"_json));
  for (const Json& json : {R"({"email": "a@example.com"})"_json, "[]"_json, Json(),
                           R"({"email": 4, "current_intention": "recoverBetween"})"_json}) {
    EXPECT_FALSE(StepperSeed::fromSetting(json));
  }
}

TEST(Notice, ReadsDefaultsButRefusesAWrongType) {
  EXPECT_EQ(Notice::fromJson(R"({"kind": "Prompt", "at": "soon"})"_json), Notice{.at = DateTime::local(2000)});
  EXPECT_FALSE(tryRead<Notice>(R"({"read": 1})"_json));
  const Notice notice{"n", "2026-03-02T09:00"_at, NoticeKind::synthesis, "Title", "Body", true};
  EXPECT_EQ(Notice::fromJson(notice.toJson()), notice);
}

}  // namespace
}  // namespace tavi
