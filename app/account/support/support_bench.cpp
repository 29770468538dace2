#include <benchmark/benchmark.h>

#include "app/account/support/integration_requests.h"
#include "app/account/support/support_requests.h"
#include "app/account/testing/account_rig.h"

namespace tavi {
namespace {

QByteArray supportRequestsBody(int count) {
  QByteArray body = R"({"requests": [)";
  for (int index = 0; index < count; ++index) {
    if (index > 0) body += ",\n";
    body += QString(R"({"requestId": "req-%1", "title": "The timeline skips a day when the clocks change, number %1",
      "type": "%2", "status": "%3", "statusChangedAt": "2026-03-0%4T09:00:00Z", "createdAt": "2026-02-1%4T08:30:00Z"})")
                .arg(index)
                .arg(index % 3 == 0   ? "bug"
                     : index % 3 == 1 ? "idea"
                                      : "question")
                .arg(index % 4 == 0   ? "shipped"
                     : index % 4 == 1 ? "in_progress"
                                      : "received")
                .arg(index % 9 + 1)
                .toUtf8();
  }
  return body + "]}";
}

// A list answer of 500 requests, from its text to the requests the screens show.
void supportRequestsParseFiveHundred(benchmark::State& state) {
  const QByteArray body = supportRequestsBody(500);
  for (auto _ : state) {
    const std::vector<SupportRequest> requests = readSupportRequests(*Json::parse(body));
    if (requests.size() != 500) state.SkipWithError("not every request was read");
    benchmark::DoNotOptimize(requests.data());
  }
  state.counters["kB"] = body.size() / 1024.0;
}
BENCHMARK(supportRequestsParseFiveHundred)->Unit(benchmark::kMillisecond);

// The activity feed's listener over 100,000 activations, as the host names the apps, a few of them known to a
// connector.
void connectorSuggestionsOfActivations(benchmark::State& state) {
  const QStringList apps = {"org.mozilla.firefox",
                            "com.tinyspeck.slackmacgap",
                            "com.microsoft.VSCode",
                            "org.gnome.Terminal",
                            "com.figma.desktop",
                            "md.obsidian",
                            "kitty",
                            "com.jetbrains.intellij",
                            "org.gnome.Nautilus",
                            "com.github.GitHubClient"};
  std::vector<ActivityEvent> events;
  const DateTime start = DateTime::utc(2026, 3, 2, 9);
  for (int index = 0; index < 100'000; ++index) {
    const QString& app = apps[index * 7 % apps.size()];
    events.push_back({.kind = ActivityEventKind::activation,
                      .at = start + Duration(std::chrono::seconds(index)),
                      .bundleId = app,
                      .appName = app});
  }
  std::size_t suggested = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto rig = std::make_unique<AccountRig>();
    int changes = 0;
    std::optional<Subscription> listening(rig->account->integrations.listen([&] { ++changes; }));
    state.ResumeTiming();
    for (const ActivityEvent& event : events) rig->account->integrations.refreshFromActivity(event);
    benchmark::DoNotOptimize(changes);
    state.PauseTiming();
    suggested = rig->account->integrations.suggestedConnectorRows().size();
    listening.reset();
    rig.reset();
    state.ResumeTiming();
  }
  if (suggested == 0) state.SkipWithError("nothing was suggested");
  state.SetItemsProcessed(state.iterations() * std::int64_t(events.size()));
}
BENCHMARK(connectorSuggestionsOfActivations)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavi
