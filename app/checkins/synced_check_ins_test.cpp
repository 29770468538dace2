#include "app/checkins/synced_check_ins.h"

#include "app/model/testing/check_in_builder.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

CheckIn synced(const Json& fields) {
  return parseSyncedCheckIn(JsonObject(fields.members()).set("at", "2025-03-03T09:00:00Z"))->value();
}

TEST(SyncedCheckIns, OneThatWentUpComesBackTheSameAndIsNotAddedAgain) {
  const std::vector<CheckIn> held{checkInAt("2025-03-03T09:30"_at)
                                      .rated(2)
                                      .mood(3, 4)
                                      .held(false)
                                      .clarity(1)
                                      .latitude(5)
                                      .derailers({TaviDerailer::promptChurn})
                                      .appraised(StressPerception::threat)
                                      .note("Hard")};
  EXPECT_EQ(*parseSyncedCheckIn(checkInUploadBody(held[0])), held[0]);

  const std::vector<CheckIn> fetched{held[0], {.id = "mood-" + held[0].id}, {.id = "mood-9"}, {.id = "mood-9"}};
  EXPECT_EQ(mapped(checkInsNotHeld(fetched, held), &CheckIn::id), std::vector<QString>{"mood-9"});
  EXPECT_EQ(dropSyncedDuplicates({fetched[1], fetched[0], fetched[2]}), (std::vector{fetched[0], fetched[2]}));
}

TEST(SyncedCheckIns, FillsInWhatTheAccountLeftOut) {
  const struct {
    Json entry;
    int rating;
    bool isDerived;
  } ratings[] = {{"{}"_json, 3, true},
                 {R"({"expansionValue": 9})"_json, 5, true},
                 {R"({"rating": 4.5})"_json, 5, false},
                 {R"({"rating": 0, "ratingDerived": true})"_json, 1, true}};
  for (const auto& [entry, rating, isDerived] : ratings) {
    EXPECT_EQ(synced(entry).rating, rating);
    EXPECT_EQ(synced(entry).ratingIsDerived, isDerived);
  }
  const CheckIn loose = synced(
      R"({"clientGeneratedId": "", "id": 42, "protectedTarget": "TRUE", "derailers": ["CONTEXTSWITCHING"]})"_json);
  EXPECT_EQ(loose, checkInAt("2025-03-03T09:00Z"_at)
                       .id("mood-42")
                       .derivedRating(3)
                       .held(true)
                       .derailers({TaviDerailer::contextSwitching})
                       .build());
  EXPECT_FALSE(loose.at.isUtc());
}

TEST(SyncedCheckIns, AnOlderPageListsBareMoodEntries) {
  const CapturedLog log;
  const MoodHistoryPage page = parseMoodHistoryPage(R"({"nextCursor": "", "moodEntries": [
    {"measured": 5, "value": 1}, {"value": 1}, 7, {"measured": "2025-03-03T09:00:00Z", "value": 7}]})"_json);
  EXPECT_THAT(
      page.checkIns,
      testing::ElementsAre(
          checkInAt("2025-03-03T09:00Z"_at).id("mood-1740992400000").rated(4).note("Synced mood entry").build()));
  EXPECT_FALSE(page.nextCursor);
  EXPECT_EQ(log.lines().size(), 1);
}

}  // namespace
}  // namespace tavi
