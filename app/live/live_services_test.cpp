#include <sys/socket.h>
#include <sys/un.h>

#include <atomic>
#include <thread>

#include "app/live/activity/activity_counter.h"
#include "app/live/socket/line_socket.h"
#include "app/live/testing/live_rig.h"
#include "base/channels/activity.h"
#include "base/first_frame.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::ElementsAre;

constexpr char kSession[] = "0a1b2c3d-0000-4000-8000-123456789abc";
constexpr char kPrompt[] = R"({"type":"user","message":{"content":"go"}})"
                           "\n";

QByteArray hookLine(const char* event, const JsonObject& more = {}) {
  return Json(JsonObject{{"event", event}, {"tool", "claude_code"}, {"session", kSession}}.merge(more)).dump();
}

struct Live : testing::Test {
  void send(const char* event, const JsonObject& more = {}) {
    sendToLiveSocket(rig.socketPath(), hookLine(event, more));
    drainEvents();
    clock.advance(250ms);
  }
  Json awayState() { return readJsonFile(rig.home.path(".korvia/away_state.json")).valueOr({}); }
  AwayStatus awayStatus() { return rig.live->away().status().value(); }

  FakeClock clock{systemClock().now()};  // Transcripts are judged by their age on the disk.
  LiveRig rig{clock};
};

TEST_F(Live, AWaitingAgentShowsInTheAwayStateUntilTheAppQuits) {
  EXPECT_EQ(fileStatus(rig.home.path(".korvia"))->mode, 0700);
  EXPECT_EQ(awayState(), (JsonObject{{"schema", 1}, {"y", 0.0}, {"x", 0.0}, {"updatedAt", clock.now().toUtc()}}));
  rig.store.settings().setValue(kSaverStyleKey, "still");
  send("awaiting");
  EXPECT_EQ(awayState()["awaiting"], 1);
  EXPECT_EQ(awayState()["style"], "still");
  send("compaction");
  EXPECT_EQ(awayState()["impulse"], "compaction");
  EXPECT_EQ(rig.live->toolSignal().state(), ToolSignalState::receiving);
  EXPECT_EQ(rig.live->hookSetup().outdated(clock.now()).size(), 1);
  rig.live.reset();
  EXPECT_EQ(*listFolder(rig.home.path(".korvia")), QStringList());
}

TEST_F(Live, ATranscriptInANewProjectFolderRaisesTheReadingWithoutAHook) {
  ASSERT_TRUE(createFolder(rig.home.path(".claude/projects")));
  clock.advance(30s);
  rig.home.write(".claude/projects/-new-project/abc.jsonl", kPrompt);
  drainEvents();
  clock.advance(600ms);
  EXPECT_GT(rig.demand().y, 0.3);
  EXPECT_EQ(rig.demand().working, 1);
}

TEST_F(Live, AnInterruptionInTheTranscriptHaltsAQuietSession) {
  send("tool_call");
  rig.home.write(fmt(".claude/projects/p/{}.jsonl", kSession),
                 R"({"type":"user","message":{"content":[{"type":"text","text":"[Request interrupted by user]"}]}})"
                 "\n");
  clock.advance(25s);
  EXPECT_THAT(selectColumn(rig.store.store().db(), "SELECT end_kind || duration_seconds FROM bell_session_log"),
              ElementsAre("halted20"));
}

TEST_F(Live, ASessionEndsWithItsProcess) {
  rig.processes.running[42] = {"/opt/claude"};
  send("awaiting", {{"pid", 42}});
  clock.advance(11s);
  EXPECT_EQ(rig.demand().awaiting, 1);
  rig.processes.running.clear();
  clock.advance(11s);
  EXPECT_EQ(rig.demand().awaiting, 0);
}

TEST_F(Live, InputInATerminalAnswersAnApproval) {
  QString front = "com.apple.mail";
  rig.host.handle("sampleUserInput", [&](const Json&) -> ChannelReply {
    return JsonObject{{"deliberateIdleSeconds", 0.4}, {"frontmostBundleId", front}};
  });
  send("awaiting", {{"awaitKind", "permission"}});
  clock.advance(5s);
  front = "com.jetbrains.CLion";
  clock.advance(750ms);
  EXPECT_EQ(rig.demand().awaiting, 1) << "that input only brought the window to the front";
  clock.advance(1s);
  EXPECT_EQ(std::pair(rig.demand().awaiting, rig.demand().working), std::pair(0, 1));
}

TEST_F(Live, RestsWithoutAgentsAndKeepsWhatItLearned) {
  const std::size_t restingTimers = clock.pendingTimers();
  send("prompt_submitted");
  send("stop");
  clock.advance(6min);
  EXPECT_EQ(rig.demand(), LiveDemand());
  EXPECT_EQ(clock.pendingTimers(), restingTimers);

  send("prompt_submitted", {{"sizeBucket", "xl"}});
  const Json learned = rig.live->demandModel().toJson();
  EXPECT_LT(rig.live->demandModel().todayValue(clock.now()), 0.1) << "the rest must not count as work";
  rig.restart();
  EXPECT_EQ(rig.live->demandModel().toJson(), learned);
}

TEST_F(Live, SteppingAwayHoldsTheLeaseWhileAgentsWork) {
  std::vector<bool> lease;
  rig.host.on("setKeepAwake", [&](const Json& wanted) { lease.push_back(wanted.isTrue()); });
  AwayController& away = rig.live->away();
  away.stepAway();
  EXPECT_EQ(awayStatus(), AwayStatus::settled);
  EXPECT_EQ(rig.screenSaver.starts, 1);

  send("tool_call");
  EXPECT_EQ(awayStatus(), AwayStatus::holding);
  away.onKeepAwakeGuard(KeepAwakeGuard::fromHostCall(R"({"reason": "novel"})"_json));
  EXPECT_EQ(awayStatus(), AwayStatus::released);
  away.onKeepAwakeGuard(KeepAwakeGuard::fromHostCall({}));
  send("halted", {{"errorKind", "rate_limit"}, {"resumesAt", (clock.now() + 10s).millisecondsSinceEpoch() / 1000}});
  clock.advance(30s);
  EXPECT_EQ(awayStatus(), AwayStatus::limitHold);
  EXPECT_TRUE(away.resumesAt().value());
  clock.advance(3min + 28s);
  EXPECT_EQ(awayStatus(), AwayStatus::settled);
  EXPECT_THAT(lease, ElementsAre(true, true, true, true, false));

  for (const Json& hint : {R"({"locked": true, "idleSeconds": 1})"_json, R"({"idleSeconds": 11})"_json, Json()})
    away.onReturnCandidate(ReturnCandidate::fromHostCall(hint));
  EXPECT_EQ(awayStatus(), AwayStatus::settled);
  away.onReturnCandidate(ReturnCandidate::fromHostCall(R"({"idleSeconds": 3})"_json));
  EXPECT_EQ(awayStatus(), AwayStatus::off);
}

TEST_F(Live, SteppingAwayClaimsNothingThatFailed) {
  const CapturedLog log;
  send("tool_call");
  rig.live->away().stepAway();
  drainEvents();
  EXPECT_EQ(awayStatus(), AwayStatus::settled) << "the host did not grant the lease";
  rig.live->away().end();
  rig.screenSaver.available = false;
  rig.live->away().stepAway();
  EXPECT_EQ(awayStatus(), AwayStatus::off);
}

TEST_F(Live, CountsTheHostsActivityOnceTheDayIsOver) {
  const EventSource source(rig.messengers.first, channels::activity::kName, {}, {});
  rig.restart();
  drainEvents();
  const Date today = clock.today();
  const auto announce = [&](ActivityEventKind kind, const char* app = nullptr) {
    source.send(ActivityEvent{kind, clock.now(), app ? std::optional<QString>(app) : std::nullopt});
    drainEvents();
  };
  for (const char* app : {"term", "one.korvia.korviaharbordeck", "term", "com.apple.Mail", "term"})
    announce(ActivityEventKind::activation, app);
  announce(ActivityEventKind::willSleep);
  const ActivityCounter& counter = rig.live->activity().counter();
  EXPECT_TRUE(counter.readDailyCounts().empty());

  clock.set(today.plusDays(2).at(8));
  announce(ActivityEventKind::didWake);
  clock.set(today.plusDays(3).at(8));
  announce(ActivityEventKind::heartbeat);
  EXPECT_THAT(counter.readDailyCounts(), ElementsAre(ActivityDayCount{today, 3, 1}, ActivityDayCount{today.plusDays(1)},
                                                     ActivityDayCount{today.plusDays(2)}));
}

TEST(ActivityCounts, TakeTheStoredEventsInTheirOrderInTimeAndLeaveOutWhatIsNoEvent) {
  const Date day(2026, 3, 2);
  const auto at = [&](int hour) { return day.at(hour).millisecondsSinceEpoch(); };
  const JsonArray events = {
      JsonObject{{"kind", "activation"}, {"at", at(11)}, {"bundleId", "com.apple.Mail"}},
      JsonObject{{"kind", "activation"}, {"at", at(9)}, {"bundleId", "term"}},
      JsonObject{{"kind", "activation"}, {"bundleId", "slack"}},
      Json("activation"),
      Json(),
      JsonObject{{"kind", "activation"}, {"at", at(10)}},
      JsonObject{{"kind", "activation"}, {"at", at(12)}, {"bundleId", "COM.APPLE.MAIL"}},
  };
  EXPECT_THAT(computeDailyCounts(events, {}, day.plusDays(1)), ElementsAre(ActivityDayCount{day, 2, 1}));
}

TEST_F(Live, RecordsItsStartOnceTheWindowIsShownAndBeforeAnyLaterEvent) {
  const EventSource source(rig.messengers.first, channels::activity::kName, {}, {});
  const auto kinds = [&] { return mapped(rig.live->activity().counter().loadActivityEvents(), &ActivityEvent::kind); };
  using enum ActivityEventKind;
  holdUntilFirstFrame(clock, 1s);
  rig.restart();
  drainEvents();
  EXPECT_THAT(kinds(), ElementsAre(started));
  source.send(ActivityEvent{activation, clock.now(), QString("term")});
  drainEvents();
  EXPECT_THAT(kinds(), ElementsAre(started, started, activation));
  firstFrameShown();
  clock.advance(0ms);
  EXPECT_THAT(kinds(), ElementsAre(started, started, activation));

  holdUntilFirstFrame(clock, 1s);
  rig.restart();
  firstFrameShown();
  clock.advance(0ms);
  EXPECT_THAT(kinds(), ElementsAre(started, started, activation, started));
}

// The week's stored events are read once the window is shown, whether or not the host says anything first.
TEST_F(Live, CountsTheDaysBeforeAStartOnceTheWindowIsShown) {
  const EventSource source(rig.messengers.first, channels::activity::kName, {}, {});
  const auto counts = [&] { return rig.live->activity().counter().readDailyCounts(); };
  const Date today = clock.today();
  rig.restart();
  drainEvents();
  source.send(ActivityEvent{ActivityEventKind::activation, clock.now(), QString("term")});
  drainEvents();

  for (const bool hostSpeaksFirst : {false, true}) {
    SCOPED_TRACE(hostSpeaksFirst ? "an event before the first frame" : "no event");
    rig.store.settings().setValue(kActivityDailyCountsKey, JsonObject());
    clock.set(today.plusDays(1).at(9));
    holdUntilFirstFrame(clock, 1s);
    rig.restart();
    drainEvents();
    if (hostSpeaksFirst) {
      source.send(ActivityEvent{ActivityEventKind::activation, clock.now(), QString("mail")});
      drainEvents();
    } else {
      EXPECT_TRUE(counts().empty());
    }
    firstFrameShown();
    clock.advance(0ms);
    EXPECT_THAT(counts(), ElementsAre(ActivityDayCount{today, 1, 0}));
  }
}

// Idle clients beyond the socket's room make way, the longest silent first, and hooks still get through.
TEST_F(Live, ThousandsOfIdleConnectionsLeaveRoomForHooks) {
  std::vector<FileDescriptor> idle;
  for (int client = 0; client < 1000; ++client) {
    sockaddr_un address{.sun_family = AF_UNIX};
    rig.socketPath().toStdString().copy(address.sun_path, sizeof address.sun_path - 1);
    idle.emplace_back(::socket(AF_UNIX, SOCK_STREAM, 0));
    ASSERT_EQ(::connect(idle.back().get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  }
  const auto closed = [&] {
    char byte;
    return std::ranges::count_if(idle,
                                 [&](const auto& client) { return ::recv(client.get(), &byte, 1, MSG_DONTWAIT) == 0; });
  };
  ASSERT_TRUE(waitUntil([&] { return closed() >= 1000 - 256; }));
  EXPECT_EQ(closed(), 1000 - 256);
  send("awaiting");
  EXPECT_EQ(rig.demand().awaiting, 1);
}

// However long a line grows, it is dropped without being held, and the lines after it count.
TEST_F(Live, AnOverlongLineCostsOnlyItself) {
  std::atomic<bool> sent = false;
  const std::jthread writer([&] {
    sendToLiveSocket(rig.socketPath(), QByteArray(4 << 20, 'x') + '\n' + hookLine("awaiting"));
    sent = true;
  });
  ASSERT_TRUE(waitUntil([&] { return sent.load(); }));
  drainEvents();
  clock.advance(250ms);
  EXPECT_EQ(rig.demand().awaiting, 1);
}

TEST(LineSocket, ReplacesAStaleFileLeavesALiveOneAndLosesNoLine) {
  const ScratchFolder folder;
  const QString path = folder.write("live.sock", "stale");
  FakeClock clock;
  int lines = 0;
  const auto socket = LineSocket::listen(path, clock, [&](std::string_view line) { lines += line == "line"; });
  ASSERT_TRUE(socket);
  EXPECT_EQ(LineSocket::listen(path, clock, {}).error().code, EADDRINUSE);

  std::vector<std::jthread> writers;
  for (int writer = 0; writer < 20; ++writer)
    writers.emplace_back([&] { sendToLiveSocket(path, "\xff\n" + QByteArray("line\n").repeated(4999) + "line"); });
  EXPECT_TRUE(waitUntil([&] { return lines == 100'000; }));
}

}  // namespace
}  // namespace tavi
