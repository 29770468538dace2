#include "app/model/work_experiment.h"

#include "app/model/committed_change.h"
#include "app/model/move_response.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

Json experimentWith(const JsonObject& members) {
  return JsonObject{{"id", "e"},
                    {"remedySlug", "commit-at-green"},
                    {"targetMetric", "commits_per_day"},
                    {"createdAt", "2026-03-02T09:00"}}
      .merge(members);
}

TEST(WorkExperiment, ReadsTheServicesRecord) {
  const auto experiment = WorkExperiment::fromJson(experimentWith({{"activeUntil", "2026-03-05"},
                                                                   {"activeWindowEnd", "2026-03-09"},
                                                                   {"verdict", "unheard of"},
                                                                   {"remedyName", "Theirs"},
                                                                   {"before", 10},
                                                                   {"after", 12},
                                                                   {"higherIsBetter", false}}));
  ASSERT_TRUE(experiment);
  EXPECT_EQ(experiment->activeUntil, "2026-03-09"_at);
  EXPECT_EQ(experiment->displayName(), "Commit at the next green run");
  EXPECT_EQ(experiment->impact(), WorkImpact::regressed);
  EXPECT_EQ(experiment->toJson()["verdict"], "notTried");
  EXPECT_EQ(WorkExperiment::fromJson(experiment->toJson()), experiment);

  EXPECT_FALSE(WorkExperiment::fromJson(experimentWith({{"status", "expiredUnseen"}})));
  EXPECT_FALSE(WorkExperiment::fromJson(experimentWith({{"targetMetric", ""}})));
  EXPECT_THROW(WorkExperiment::fromJson(experimentWith({{"before", "10"}})), JsonError);
}

TEST(WorkImpact, CountsATenthAsAChange) {
  using enum WorkImpact;
  for (const auto [current, baseline, impact] : {std::tuple{11.0, 10.0, improved},
                                                 {10.5, 10.0, noChange},
                                                 {9.0, 10.0, regressed},
                                                 {0.0, 0.0, noChange},
                                                 {3.0, 0.0, notAssessable}}) {
    EXPECT_EQ(assessWorkImpact(current, baseline, true), impact) << current;
  }
}

TEST(MoveResponses, MovesWeekKeysToTheirMondayAndKeepsTheWeightierAnswer) {
  const JsonObject responses = loadMoveResponses(R"({
      "move-a-2025w7": {"response": "accepted", "at": "2025-02-10T09:00", "outcome": "kept"},
      "move-a-2025w07": {"response": "accepted", "at": "2025-02-13T09:00"},
      "move-b-2025w7": {"response": "declined", "at": "2025-02-11T09:00"},
      "move-b-2025w07": {"response": "declined", "at": "2025-02-12T09:00"},
      "move-c-2025w7": {"response": "accepted"}, "junk": 4})"_json);
  EXPECT_EQ(responses.size(), 3u);
  EXPECT_EQ(responses["move-a-2025-02-10"]["outcome"], "kept");
  EXPECT_EQ(responses["move-b-2025-02-10"]["at"], "2025-02-12T09:00");
  EXPECT_TRUE(responses.contains("move-c-2025w7"));
  EXPECT_THAT(moveOutcomes(responses),
              testing::ElementsAre(MoveResolution{"Committed move", "2025-02-10T09:00"_at, {}, "You kept it."}));
}

TEST(MoveResponses, ReadOnlyAnAcceptedMoveWithAKnownMeasure) {
  const auto stored = [](const char* response, const char* metric) {
    return MoveResponse::fromStored(
        JsonObject{{"response", response},
                   {"at", "2025-02-10T09:00"},
                   {"outcome", "unknown"},
                   {"preregistered", JsonObject{{"slug", "s"}, {"metric", metric}, {"value", 2}}}});
  };
  EXPECT_EQ(stored("accepted", "switchesPerDay"),
            (MoveResponse{"s", WorkTargetMetric::switchesPerDay, 2, {}, "2025-02-10T09:00"_at}));
  EXPECT_FALSE(stored("declined", "switchesPerDay"));
  EXPECT_FALSE(stored("accepted", "other"));
}

TEST(CommittedAim, IsDueFromItsReturnUntilReviewed) {
  CommittedAim aim{CommittedChangeKind::stopEarlier, "2026-03-09"_at, "2026-03-04T10:00"_at};
  aim.seededMove = {
      "close-the-loop-by-eight", aim.kind, "2026-03-02", WorkTargetMetric::eveningSharePercent, 23.5, "a week", 5};
  JsonObject settings = CommittedAim::toSettings(aim);
  const auto read = [&] { return CommittedAim::fromSettings([&](const QString& key) { return settings[key]; }); };
  EXPECT_EQ(read(), aim);
  EXPECT_FALSE(aim.isDue({2026, 3, 8}));
  EXPECT_TRUE(aim.isDue({2026, 3, 9}));
  EXPECT_EQ(aim.nextReading({2026, 3, 9}), Date(2026, 3, 16));
  aim.reviewedAt = "2026-03-09T08:00"_at;
  EXPECT_FALSE(aim.isDue({2026, 3, 9}));

  settings.set("committed_change", "start_earlier");
  EXPECT_FALSE(read()->seededMove);
  settings.merge(CommittedAim::toSettings(std::nullopt));
  EXPECT_FALSE(read());
}

}  // namespace
}  // namespace tavi
