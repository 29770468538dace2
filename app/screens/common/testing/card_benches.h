#pragma once

// The measures that each family of Dashboard cards takes, in the same way; for benchmarks only.

#include <benchmark/benchmark.h>

#include <functional>

#include "app/design/design.h"
#include "app/screens/common/testing/screen_rig.h"

namespace tavi::card_benches {

using MakeCard = std::function<Widget()>;

inline constexpr QSizeF kPanel{760, 900};

// Built, laid out and painted again in its frame, with every reading already remembered. Gives how many texts the
// card shows.
inline std::size_t frameWarm(benchmark::State& state, ScreenRig& rig, const MakeCard& make) {
  UiDriver ui = rig.show(make() | aligned(Alignment::top), kPanel);
  for (auto _ : state) ui.show(TaviControllerScope{rig.controller(), inAppFrame(make() | aligned(Alignment::top))});
  return std::size_t(ui.texts().size());
}

// Painting alone, of a card that has been built.
inline void paint(benchmark::State& state, ScreenRig& rig, const MakeCard& make) {
  UiDriver ui = rig.show(make() | aligned(Alignment::top), kPanel);
  for (auto _ : state) benchmark::DoNotOptimize(ui.image());
}

// Frames wanted over ten seconds with nothing happening, the cards in one scrolling column.
inline void atRest(benchmark::State& state, ScreenRig& rig, Widgets cards) {
  using namespace std::chrono_literals;
  UiDriver ui = rig.show(Column{.gap = 12, .cross = Cross::stretch}(std::move(cards)) | ScrollView{}, {760, 1600});
  ui.settle();
  int busy = 0;
  for (auto _ : state) busy += ui.framesWantedOver(10s);
  state.counters["frames_wanted"] = busy;
}

}  // namespace tavi::card_benches
