#include "app/import/testing/agent_home.h"
#include "app/import/testing/history_builder.h"
#include "app/model/testing/check_in_builder.h"
#include "app/state/testing/controller_rig.h"
#include "app/store/work_record_repository.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

void start(ControllerRig& rig) {
  rig.start();
  ASSERT_TRUE(waitUntil([&] { return rig->history().hasRead(); }));
  drainEvents();
  ASSERT_TRUE(waitUntil([&] { return !rig->history().importRunning(); }));
}

void onboardAt(ControllerRig& rig, InterferenceNotch notch,
               ProtectionTarget target = ProtectionTarget::deepCodingBlocks) {
  StartingModel model = exampleStartingModel(rig.clock.now() - elapsedDays(10));
  model.interferenceNotch = notch;
  model.protectionTarget = target;
  rig.onboard(model);
  ASSERT_TRUE(rig->settings().set(AppFlag::systemNotificationsEnabled, true));
}

std::vector<QString> routesOf(const ControllerRig& rig) {
  return mapped(rig.notifications,
                [](const SystemNotification& notification) { return kAppRoutes.id(notification.route).value_or(""); });
}

TEST(WeeklyRead, ImportsOnceAWeekWithoutAClick) {
  ControllerRig rig;
  writeSampleHistories(rig.clock.today(), 2);
  rig.store.settings().setValues(
      {{"history_import_sources", QStringList{"codex"}}, {kImporterRanForWeekKey, "2020-01-06T00:00:00.000"}});
  start(rig);
  EXPECT_EQ(rig->history().importedHistory().sessions().size(), 2u);

  writeSampleHistories(rig.clock.today(), 3);
  rig.restart();
  start(rig);
  EXPECT_EQ(rig->history().importedHistory().sessions().size(), 2u);

  rig.clock.set(rig.clock.now() + elapsedDays(7));
  rig.clock.advance(5min);
  EXPECT_TRUE(waitUntil([&] { return rig->history().importedHistory().sessions().size() == 3; }));
}

TEST(Import, KeepsEachDaysProjectCountInTheJournal) {
  ControllerRig rig;
  writeSampleHistories(rig.clock.today(), 3);
  ASSERT_TRUE(rig->history().saveHistoryImportSources({"codex"}));
  rig->history().runHistoryImport();
  ASSERT_TRUE(waitUntil([&] { return !rig->history().importRunning(); }));
  const auto days = rig->repository().read(kinds::kRecordedProjectDays);
  ASSERT_TRUE(days);
  EXPECT_THAT(mapped(*days, &RecordedProjectDay::projectCount), ElementsAre(1, 1, 1));
}

TEST(WeeklyRead, ReadsNothingUntilTheUserHasChosen) {
  ControllerRig rig;
  writeSampleHistories(rig.clock.today(), 2);
  start(rig);
  EXPECT_FALSE(rig->history().importedHistory().isLoaded());
}

TEST(Heartbeat, NotifiesOnlyWhenTheDayTurns) {
  ControllerRig rig("2025-03-05T22:02"_at);
  rig.onboard();
  start(rig);
  rig.clock.advance(1min);
  const auto settled = rig->revision();
  rig.clock.advance(1h + 56min);
  EXPECT_EQ(rig->revision(), settled);
  rig.clock.advance(1min);
  EXPECT_EQ(rig->revision(), settled + 1);
}

TEST(Notices, AreStoredOnceAndStayRead) {
  ControllerRig rig;
  rig.onboard();
  rig.storeCheckIns(std::vector<CheckIn>{checkInAt("2025-03-04T09:30"_at).rated(4).held(true),
                                         checkInAt("2025-03-05T09:30"_at).rated(4).held(true)});
  start(rig);
  EXPECT_EQ(rig->notices().unreadNoticeCount(), 2);
  ASSERT_TRUE(rig->notices().markNoticeRead(rig->notices().all().front().id));
  rig.restart();
  start(rig);
  EXPECT_EQ(rig->notices().all().size(), 2u);
  EXPECT_EQ(rig->notices().unreadNoticeCount(), 1);
}

// Onboarding may finish while the history is still being read.
TEST(Notices, TakeBackADayToComeWhenTheImportLandsAfterIt) {
  ControllerRig rig;
  rig.onboard();
  start(rig);
  const auto titles = [&] { return mapped(rig->notices().all(), &Notice::title); };
  ASSERT_THAT(titles(), testing::Contains("Give it a day"));
  rig.useHistory(syntheticYear(rig.clock.today().plusDays(-1), 400, 40));
  EXPECT_THAT(titles(), testing::Not(testing::Contains("Give it a day")));
}

TEST(Notifications, WaitForTheProtectedWindowToClose) {
  ControllerRig rig("2025-03-05T10:00"_at);
  onboardAt(rig, InterferenceNotch::interrupt, ProtectionTarget::morningFocus);
  rig.storeCheckIns(std::vector<CheckIn>{checkInAt("2025-03-04T09:30"_at)});
  start(rig);
  rig.clock.advance(2h - 1s);
  EXPECT_THAT(routesOf(rig), IsEmpty());
  rig.clock.advance(1s);
  ASSERT_TRUE(waitUntil([&] { return rig.notifications.size() == 2; }));
  EXPECT_THAT(routesOf(rig), testing::UnorderedElementsAre("synthesis", "day_morning"));
}

TEST(Notifications, NeverCrossTheInterferenceLine) {
  ControllerRig rig("2025-03-05T08:00"_at);
  onboardAt(rig, InterferenceNotch::suggest);
  rig.storeCheckIns(std::vector<CheckIn>{checkInAt("2025-03-04T09:30"_at)});
  start(rig);
  waitFor(rig->history().dayFactsBuilder().factsForDay(rig.clock.today()));
  rig.clock.advance(15h);
  EXPECT_THAT(routesOf(rig), IsEmpty());
}

TEST(DayNotices, ComeOnceADayAndOnlyForWhatIsStillOpen) {
  ControllerRig rig("2025-03-05T08:00"_at);
  onboardAt(rig, InterferenceNotch::interrupt);
  start(rig);
  ASSERT_TRUE(rig->days().saveMorningIntention("Ship it", std::nullopt));
  rig.clock.advance(9h + 30min);
  ASSERT_TRUE(waitUntil([&] { return !rig.notifications.empty(); }));
  rig.restart();
  start(rig);
  rig.clock.advance(15h);
  ASSERT_TRUE(waitUntil([&] { return rig.notifications.size() > 1; }));
  EXPECT_THAT(routesOf(rig), ElementsAre("day_close", "day_morning"));
  EXPECT_EQ(rig.notifications.back().body, "Wednesday is still open.");
}

TEST(Sync, SendsNothingOfTheRecordWhileEverySwitchIsOff) {
  ControllerRig rig;
  FakeBackend& backend = rig.connectBackend();
  rig.onboard();
  writeSampleHistories(rig.clock.today(), 2);
  start(rig);
  ASSERT_TRUE(rig->history().saveHistoryImportSources({"codex"}));
  waitFor(rig->history().runHistoryImport());
  ASSERT_TRUE(rig->checkIns().addCheckIn({.note = "private"}));
  waitFor(rig->refreshDayAroundSession());
  rig.clock.advance(11min);
  ASSERT_TRUE(waitUntil([&] { return !rig->historyUpload().isSending(); }));
  for (const SeenRequest& request : backend.requests()) {
    EXPECT_TRUE(request.path.startsWith("/auth/") ||
                (request.method == "GET" && request.path.contains("consent", Qt::CaseInsensitive)))
        << request.route();
  }
}

TEST(Sync, ExchangesCheckInsOnceGrantedAndStopsWhenRevoked) {
  const CapturedLog quiet;
  ControllerRig rig;
  FakeBackend& backend = rig.connectBackend();
  backend.answer("GET /api/Mood/history", R"({"moodEntries": []})"_json);
  start(rig);
  ASSERT_TRUE(rig->consents().switches.grantCloudSync());
  ASSERT_TRUE(rig->checkIns().addCheckIn({.rating = 4, .note = "shared"}));
  ASSERT_TRUE(waitUntil([&] { return backend.count("POST /api/Mood/record") == 1 && !rig->sync().isRunning(); }));
  EXPECT_EQ(backend.count("POST /v1/sustain-axes"), 1);
  EXPECT_THAT(
      rig->sync().syncStepFailures(),
      testing::Contains(testing::Truly([](const QString& failure) { return failure.startsWith("syncDemand:"); })));

  const Promise<> held = backend.hold("GET /api/Mood/history");
  rig.clock.advance(5min);
  ASSERT_TRUE(waitUntil([&] { return backend.count("GET /api/Mood/history") == 2; }));
  const auto off = rig->consents().switches.turnOffCloudSync();
  EXPECT_FALSE(rig->sync().isRunning());
  held.resolve();
  EXPECT_TRUE(waitFor(off));
  ASSERT_TRUE(rig->checkIns().addCheckIn({.note = "private"}));
  rig.clock.advance(11min);
  std::ignore = waitFor(rig->account().apiClient.get("/v1/after-anything-that-was-sent"));
  EXPECT_EQ(backend.count("POST /api/Mood/record"), 1);
  EXPECT_EQ(backend.count("POST /v1/sustain-axes"), 1);
}

}  // namespace
}  // namespace tavi
