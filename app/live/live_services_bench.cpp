#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <thread>

#include "app/live/activity/activity_counter.h"
#include "app/live/testing/live_rig.h"
#include "base/http_server.h"
#include "base/testing/event_loop.h"
#include "base/testing/fake_clock.h"

namespace tavi {
namespace {

constexpr int kWriters = 50;
constexpr int kEventsEach = 2000;

// One exchange with the server on `port`, blocking, as a client on another thread makes it.
bool pingOnce(int port) {
  const FileDescriptor socket(::socket(AF_INET, SOCK_STREAM, 0));
  const timeval patience{.tv_sec = 30};
  ::setsockopt(socket.get(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  const sockaddr_in address{
      .sin_family = AF_INET, .sin_port = htons(std::uint16_t(port)), .sin_addr = {htonl(INADDR_LOOPBACK)}};
  if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return false;
  constexpr std::string_view kRequest = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  if (::send(socket.get(), kRequest.data(), kRequest.size(), MSG_NOSIGNAL) != std::ssize(kRequest)) return false;
  char answer[512];
  while (true) {
    const ssize_t got = ::recv(socket.get(), answer, sizeof answer, 0);
    if (got == 0) return true;
    if (got < 0) return false;
  }
}

// Each writer is one agent, with the given number of events on each connection. The last event of each is a wait, so
// the reading shows when all have arrived, one heartbeat late.
void liveSocketEvents(benchmark::State& state) {
  const int perConnection = int(state.range(0));
  LiveRig rig(systemClock());
  const auto lineOf = [](int writer, const char* event) {
    return Json(JsonObject{{"event", event}, {"tool", "claude_code"}, {"session", QString::number(writer)}}).dump() +
           '\n';
  };
  for (auto _ : state) {
    std::vector<std::jthread> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
      writers.emplace_back([&, writer, path = rig.socketPath()] {
        const QByteArray call = lineOf(writer, "tool_call");
        for (int sent = perConnection; sent < kEventsEach; sent += perConnection)
          sendToLiveSocket(path, call.repeated(perConnection));
        sendToLiveSocket(path, call.repeated(perConnection - 1) + lineOf(writer, "awaiting"));
      });
    }
    if (!waitUntil([&] { return rig.demand().awaiting == kWriters; })) state.SkipWithError("Events were lost");
    state.PauseTiming();
    writers.clear();
    rig.restart();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kWriters * kEventsEach);
}
BENCHMARK(liveSocketEvents)
    ->ArgName("perConnection")
    ->Arg(1)
    ->Arg(kEventsEach)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A hook line of the README's example for each of many new sessions, from eight writers as eight busy agents would
// send, while a caller pings an HTTP server on the same thread, as an agent pings the endpoint. Each writer ends with
// a tool call of an agent with a process, which the work state then holds: once all eight are there, every line
// before them was handled too.
void hookEventsOfManySessions(benchmark::State& state) {
  constexpr int kAgents = 8;
  constexpr auto kPingEvery = 5ms;
  const int sessions = int(state.range(0));
  LiveRig rig(systemClock());
  const auto pong = HttpServer::listen(0, [](HttpServerRequest) { return readyTask(HttpResponse{}); });
  const int port = (*pong)->port();
  std::int64_t slowest = 0;
  std::int64_t pings = 0;
  for (auto _ : state) {
    std::atomic<bool> sending = true;
    std::jthread pinger([&] {
      while (sending) {
        const auto sent = std::chrono::steady_clock::now();
        if (!pingOnce(port)) return;
        slowest = std::max<std::int64_t>(slowest, (std::chrono::steady_clock::now() - sent) / 1ms);
        ++pings;
        std::this_thread::sleep_for(kPingEvery);
      }
    });
    std::vector<std::jthread> writers;
    for (int agent = 0; agent < kAgents; ++agent) {
      writers.emplace_back([&, agent, path = rig.socketPath()] {
        QByteArray lines;
        for (int session = agent; session < sessions; session += kAgents) {
          lines += Json(JsonObject{{"event", "awaiting"},
                                   {"tool", "claude_code"},
                                   {"session", fmt("{}-{}", state.iterations(), session)},
                                   {"awaitKind", "permission"}})
                       .dump() +
                   '\n';
        }
        lines += Json(JsonObject{{"event", "tool_call"},
                                 {"tool", "claude_code"},
                                 {"session", fmt("agent-{}", agent)},
                                 {"pid", 1000 + agent}})
                     .dump() +
                 '\n';
        sendToLiveSocket(path, lines);
      });
    }
    const auto allHandled = [&] { return rig.live->workState().processCandidates().size() == kAgents; };
    if (!waitUntil(allHandled, 300s)) state.SkipWithError("Events were lost");
    sending = false;
    state.PauseTiming();
    writers.clear();
    pinger.join();
    state.counters["awaiting"] = rig.demand().awaiting;
    rig.restart();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * sessions);
  state.counters["slowest_ping_ms"] = double(slowest);
  state.counters["pings"] = double(pings);
}
BENCHMARK(hookEventsOfManySessions)
    ->ArgName("sessions")
    ->Arg(100'000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Work events of as many new sessions as the work state keeps, all of which go stale at the same heartbeat three
// minutes later and are logged there: the time of the slowest heartbeat.
void staleSessionsOfAFlood(benchmark::State& state) {
  for (auto _ : state) {
    FakeClock clock(systemClock().now());
    LiveRig rig(clock);
    QByteArray lines;
    for (std::size_t session = 0; session < WorkStateTracker::kMostSessions; ++session) {
      lines += Json(JsonObject{{"event", "tool_call"}, {"tool", "claude_code"}, {"session", QString::number(session)}})
                   .dump() +
               '\n';
    }
    sendToLiveSocket(rig.socketPath(), lines);
    drainEvents();
    auto slowest = std::chrono::steady_clock::duration::zero();
    for (Duration passed = 0s; passed <= kSilenceLimit + 1s; passed += 250ms) {
      const auto start = std::chrono::steady_clock::now();
      clock.advance(250ms);
      slowest = std::max(slowest, std::chrono::steady_clock::now() - start);
    }
    if (rig.store.store().db().selectInteger("SELECT count(*) FROM bell_session_log").valueOr(0) != 1000)
      state.SkipWithError("Sessions were not logged");
    state.SetIterationTime(std::chrono::duration<double>(slowest).count());
  }
}
BENCHMARK(staleSessionsOfAFlood)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The past days' app switches that the start counts before its first frame, from a week of stored events: a start
// every minute and a switch every three minutes, for a week.
void weekOfActivityCounted(benchmark::State& state) {
  const DateTime today = DateTime::fromMilliseconds(1'798'786'459'397, true);
  JsonArray events;
  for (int minute = 0; minute < 7 * 24 * 60; minute += 1) {
    const DateTime at = today - milliseconds(std::int64_t(minute) * 60'000);
    events.emplace_back(JsonObject{{"kind", "started"}, {"at", at.millisecondsSinceEpoch()}});
    if (minute % 3 == 0) {
      events.emplace_back(JsonObject{{"kind", "activation"},
                                     {"at", at.millisecondsSinceEpoch() + 1},
                                     {"bundleId", minute % 2 ? "com.apple.mail" : "dev.zed.zed"},
                                     {"appName", "App"}});
    }
  }
  for (auto _ : state) benchmark::DoNotOptimize(computeDailyCounts(events, {}, today.localDate()));
  state.counters["events"] = double(events.size());
}
BENCHMARK(weekOfActivityCounted)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavi
