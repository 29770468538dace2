#include <benchmark/benchmark.h>

#include <chrono>

#include "app/design/testing/screen_driver.h"
#include "app/import/testing/agent_home.h"
#include "app/import/testing/history_builder.h"
#include "app/model/testing/check_in_year.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/timeline/timeline_pane.h"
#include "app/state/testing/controller_rig.h"
#include "app/store/preferences.h"
#include "base/lists.h"
#include "base/testing/event_loop.h"

namespace tavi {
namespace {

// A heavy user's year with 10,000 check-ins, in the view mode that the benchmark's argument numbers.
struct TimelineYear {
  explicit TimelineYear(benchmark::State& state) {
    const auto mode = TimelineViewMode(state.range(0));
    state.SetLabel(kTimelineViewModes[mode].id);
    rig.onboard();
    rig.storeCheckIns(yearOfCheckIns(rig.clock.today()));
    // A day's facts are read from the import's documents, so those must be on disk too.
    writeSampleHistories(rig.clock.today(), 365);
    if (!rig->history().saveHistoryImportSources({"claude_code", "codex", "cursor", "vscode"}))
      state.SkipWithError("no import");
    waitFor(rig->history().runHistoryImport());
    waitFor(rig->history().dayFactsBuilder().factsForDay(rig.clock.today()));
    rig.useHistory(syntheticYear(rig.clock.today()));
    Preferences(rig->repository().settings()).writeTimelineViewMode(mode);
  }

  void show(UiDriver& ui, Widget page) { ui.show(TaviControllerScope{rig.controller(), inAppFrame(std::move(page))}); }

  ControllerRig rig;
};

void timeline_open(benchmark::State& state) {
  TimelineYear year(state);
  UiDriver ui({}, {.clock = &year.rig.clock});
  for (auto _ : state) {
    state.PauseTiming();
    year.show(ui, {});
    state.ResumeTiming();
    year.show(ui, TimelinePane{});
  }
}
BENCHMARK(timeline_open)
    ->DenseRange(0, int(TimelineViewMode::wellbeing))
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

void timeline_scroll_frame(benchmark::State& state) {
  constexpr QPointF kOverTheList{800, 500};
  constexpr double kStep = 60;
  TimelineYear year(state);
  UiDriver ui({}, {.clock = &year.rig.clock});
  year.show(ui, TimelinePane{});
  std::vector<std::chrono::duration<double, std::milli>> frames;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ui.scrollAt(kOverTheList, kStep);
    frames.emplace_back(std::chrono::steady_clock::now() - start);
  }
  sortBy(frames);
  state.counters["p95_ms"] = frames[frames.size() * 95 / 100].count();
}
BENCHMARK(timeline_scroll_frame)
    ->DenseRange(0, int(TimelineViewMode::wellbeing))
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

// From the Summary (from the Detail, for the Summary itself) to the tab that the argument numbers, by a tap on it.
void timeline_switch_tab(benchmark::State& state) {
  const auto to = TimelineViewMode(state.range(0));
  const TimelineViewMode from = to == TimelineViewMode::summary ? TimelineViewMode::detail : TimelineViewMode::summary;
  TimelineYear year(state);
  UiDriver ui({}, {.clock = &year.rig.clock});
  for (auto _ : state) {
    state.PauseTiming();
    Preferences(year.rig->repository().settings()).writeTimelineViewMode(from);
    year.show(ui, {});
    year.show(ui, TimelinePane{});
    state.ResumeTiming();
    ui.tap(kTimelineViewModes[to].label);
  }
}
BENCHMARK(timeline_switch_tab)
    ->DenseRange(0, int(TimelineViewMode::wellbeing))
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// Back to the tab of `timeline_switch_tab` after a visit to another.
void timeline_switch_back_to_tab(benchmark::State& state) {
  const auto to = TimelineViewMode(state.range(0));
  const TimelineViewMode other = to == TimelineViewMode::summary ? TimelineViewMode::detail : TimelineViewMode::summary;
  TimelineYear year(state);
  UiDriver ui({}, {.clock = &year.rig.clock});
  year.show(ui, TimelinePane{});
  for (auto _ : state) {
    state.PauseTiming();
    ui.tap(kTimelineViewModes[other].label);
    state.ResumeTiming();
    ui.tap(kTimelineViewModes[to].label);
  }
}
BENCHMARK(timeline_switch_back_to_tab)
    ->DenseRange(0, int(TimelineViewMode::wellbeing))
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace tavi
