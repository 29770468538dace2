#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>

#include "app/design/scenes/reveal/still_scenes.h"
#include "app/design/testing/screen_driver.h"
#include "app/import/testing/history_builder.h"
#include "app/readings/patterns/reveal/reveal_sky.h"
#include "app/screens/common/testing/services_rig.h"
#include "app/screens/reveal/reveal_share_sheet.h"
#include "app/state/history_state.h"
#include "base/testing/testing.h"
#include "ui/window/offscreen.h"

namespace tavi {
namespace {

// The resident peak since the last reset, and the resident size now, in kB.
std::pair<long, long> residentKb() {
  QFile status("/proc/self/status");
  long peak = 0, now = 0;
  if (!status.open(QIODevice::ReadOnly)) return {0, 0};
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) peak = line.mid(6).trimmed().split(' ').value(0).toLong();
    if (line.startsWith("VmRSS:")) now = line.mid(6).trimmed().split(' ').value(0).toLong();
  }
  return {peak, now};
}

void resetResidentPeak() {
  QFile clear("/proc/self/clear_refs");
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// The cards of a film over a heavy year of 20,000 sessions.
struct CardYear {
  CardYear() {
    rig.useHistory(syntheticYear(rig.clock.today(), 20000, 365));
    const ImportedHistory& history = rig->history().importedHistory();
    auto facts = std::make_shared<const RevealFacts>(*RevealFacts::build(history));
    const std::vector<Date> edits(facts->editOnlyDays.begin(), facts->editOnlyDays.end());
    RevealFilmMoments moments{.facts = facts,
                              .sky = std::make_shared<const SkyLayout>(
                                  layoutConstellations(history.sessions(), facts->constellation, edits,
                                                       facts->window.start.midnight(), facts->window.end.midnight()))};
    for (std::size_t i = 0; i < facts->facts.size(); ++i) {
      moments.factPictures.push_back(stillRevealScene(i % 2 ? RevealSceneId::window : RevealSceneId::evenings));
    }
    cards = buildRevealCards(rig.controller(), moments);
  }

  ServicesRig rig;
  std::vector<RevealCard> cards;
};

// Each card drawn and encoded as it is shared, with the resident memory it adds at its peak and the file's size.
void reveal_share_card(benchmark::State& state) {
  CardYear year;
  const Theme& theme = buildAppTheme(Brightness::dark);
  std::size_t next = 0;
  long extraPeakKb = 0;
  qsizetype largest = 0;
  double slowestMs = 0;  // The longest the window waits: the sheet draws one card a turn.
  for (auto _ : state) {
    const RevealCard& card = year.cards[next++ % year.cards.size()];
    resetResidentPeak();
    const long before = residentKb().second;
    const auto started = std::chrono::steady_clock::now();
    const QByteArray png = renderToPng(*card.build(CardNames::withheld) | Themed{theme}, kRevealCardSize);
    slowestMs = std::max(slowestMs,
                         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    extraPeakKb = std::max(extraPeakKb, residentKb().first - before);
    largest = std::max(largest, png.size());
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["cards"] = double(year.cards.size());
  state.counters["extra_peak_MB"] = double(extraPeakKb) / 1024;
  state.counters["largest_file_MB"] = double(largest) / (1 << 20);
  state.counters["slowest_card_ms"] = slowestMs;
}
BENCHMARK(reveal_share_card)->Iterations(20)->Unit(benchmark::kMillisecond);

// The sky's card alone, drawn and encoded: its painter draws every session of the year, the most of any card.
void reveal_share_sky_card(benchmark::State& state) {
  CardYear year;
  const Theme& theme = buildAppTheme(Brightness::dark);
  const auto sky = std::ranges::find(year.cards, QString("sky"), &RevealCard::id);
  if (sky == year.cards.end()) return state.SkipWithError("no sky card");
  for (auto _ : state)
    benchmark::DoNotOptimize(renderToPng(*sky->build(CardNames::withheld) | Themed{theme}, kRevealCardSize));
}
// CPU time is the whole process's: the sky draws its lines and stars on a few threads.
BENCHMARK(reveal_share_sky_card)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Twenty cards from the sheet's button to the share.
void reveal_share_twenty_cards(benchmark::State& state) {
  CardYear year;
  std::vector<RevealCard> twenty;
  for (int i = 0; twenty.size() < 20; ++i) {
    RevealCard card = year.cards[std::size_t(i) % year.cards.size()];
    card.id = fmt("{}-{}", card.id, i);
    twenty.push_back(std::move(card));
  }
  year.rig.sharing.shareTo = "/home/me/Pictures";
  UiDriver ui = year.rig.show(RevealShareSheet{.cards = twenty}, {1280, 800});
  for (auto _ : state) {
    const int calls = year.rig.sharing.shareCalls;
    ui.tap(byKey("reveal-share-button"));
    while (year.rig.sharing.shareCalls == calls) QCoreApplication::processEvents(QEventLoop::AllEvents);
    ui.settle();
  }
  state.counters["files"] = double(year.rig.sharing.shared.size());
}
BENCHMARK(reveal_share_twenty_cards)->Iterations(3)->Unit(benchmark::kMillisecond);

// A tap on a thumbnail, with its frame: the sheet draws every thumbnail again.
void reveal_share_sheet_tap(benchmark::State& state) {
  CardYear year;
  UiDriver ui = year.rig.show(RevealShareSheet{.cards = year.cards}, {1280, 800});
  for (auto _ : state) ui.tap(byKey("reveal-share-thumb-sky"));
}
BENCHMARK(reveal_share_sheet_tap)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavi
