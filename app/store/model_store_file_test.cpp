#include "app/store/model_store_file.h"

#include "app/store/preferences.h"
#include "base/files.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(ModelStoreFile, ReadsAnythingButAnObjectAsEmptyAndMakesItPrivate) {
  for (const char* content : {"[1, 2]", "{not json", ""}) {
    const ScratchFolder folder;
    const QString path = folder.write("store/model_store.json", content);
    ASSERT_TRUE(setFileMode(folder.path("store"), 0755));
    auto settings = *ModelStoreFile::read(path);
    EXPECT_TRUE(settings.values().empty());
    EXPECT_TRUE(settings.setValue("port", 8787));
    EXPECT_EQ(*readFile(path), R"({"port":8787})");
    EXPECT_EQ(fileStatus(path)->mode, 0600);
    EXPECT_EQ(fileStatus(folder.path("store"))->mode, 0700);
  }
}

TEST(ModelStoreFile, KeepsACopyOfDamagedSettings) {
  const CapturedLog log;
  const ScratchFolder folder;
  const QString path = folder.write("model_store.json", R"({"port": 8787,)");
  EXPECT_TRUE(ModelStoreFile::read(path)->setValue("other", 1));
  EXPECT_EQ(*readFile(path + ".unreadable"), R"({"port": 8787,)");
}

TEST(ModelStoreFile, KeepsAChangeThatCouldNotBeWrittenForTheNextWrite) {
  const CapturedLog log;
  const ScratchFolder folder;
  const QString path = folder.path("model_store.json");
  auto settings = *ModelStoreFile::read(path);
  folder.write("model_store.json/in-the-way", "");

  EXPECT_FALSE(settings.setValue("first", true));
  EXPECT_EQ(*listFolder(folder.path()), QStringList{"model_store.json"});
  EXPECT_FALSE(ModelStoreFile::read(path));

  ASSERT_TRUE(renameFile(path, folder.path("moved")));
  EXPECT_TRUE(settings.remove("never set"));
  EXPECT_EQ(ModelStoreFile::read(path)->valueOf("first"), true);
}

TEST(Preferences, PassOverValuesOfTheWrongShape) {
  const ScratchFolder folder;
  auto settings = *ModelStoreFile::read(folder.write("settings.json", R"({
    "tool_signal_heard_here": {"codex": "2025-03-03T09:00:00.000", "cursor": 3, "vscode": "soon"},
    "hook_set_dismissals": {"codex": 2, "cursor": "2"}, "live_demand_calibration": [],
    "pulse_deferred_on": 7, "weekly_notice_armed": "yes", "timeline_view_mode": "mcp",
    "tavi_mood_history_cursor": " "})"));
  const Preferences preferences(settings);

  EXPECT_THAT(preferences.readToolSignalHeardHere(),
              testing::ElementsAre(testing::Pair("codex", "2025-03-03T09:00"_at)));
  EXPECT_THAT(preferences.readHookSetDismissals(), testing::ElementsAre(testing::Pair("codex", 2)));
  EXPECT_FALSE(preferences.readLiveDemandCalibration());
  EXPECT_FALSE(preferences.readPulseDeferredOn());
  EXPECT_FALSE(preferences.readWeeklyNoticeArmed());
  EXPECT_FALSE(preferences.readMoodHistoryCursor());
  EXPECT_EQ(preferences.readTimelineViewMode(), TimelineViewMode::wellbeing);
}

TEST(Preferences, ClearOrLeaveAKeyForAValueThatIsNotKept) {
  const ScratchFolder folder;
  auto settings = *ModelStoreFile::read(folder.path("settings.json"));
  const Preferences preferences(settings);
  preferences.writeTimelineViewMode(TimelineViewMode::tokens);
  preferences.writeWeeklyNoticeArmed(false);
  preferences.setMoodHistoryCursor(" page 2 ");
  EXPECT_EQ(preferences.readMoodHistoryCursor(), " page 2 ");
  EXPECT_EQ(preferences.readWeeklyNoticeArmed(), std::optional(false));

  preferences.writeTimelineViewMode(TimelineViewMode::mcp);
  preferences.writeWeeklyNoticeArmed(std::nullopt);
  preferences.setMoodHistoryCursor("  ");
  EXPECT_EQ(*readJsonFile(settings.path()), R"({"timeline_view_mode": "tokens"})"_json);
}

}  // namespace
}  // namespace tavi
