#include <benchmark/benchmark.h>

#include "app/design/testing/screen_driver.h"
#include "app/import/testing/history_builder.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/reveal/reveal_film.h"
#include "app/state/testing/controller_rig.h"

namespace tavi {
namespace {

// A heavy year of 20,000 sessions, and the film over it as its route shows it.
struct FilmYear {
  FilmYear() { rig.useHistory(syntheticYear(rig.clock.today(), 20000, 365)); }

  Widget film() {
    auto facts = RevealFacts::build(rig->history().importedHistory(), {}, rig->settings().showProjectNames());
    return ImportRevealFilm{
        .facts = std::make_shared<const RevealFacts>(std::move(*facts)), .revealId = makeRevealId(), .onClose = [] {}};
  }

  void show(UiDriver& ui, Widget page) { ui.show(TaviControllerScope{rig.controller(), inAppFrame(std::move(page))}); }

  ControllerRig rig;
};

// From the facts of the record to the intro's first frame.
void reveal_film_open(benchmark::State& state) {
  FilmYear year;
  UiDriver ui({}, {.size = {1440, 900}, .clock = &year.rig.clock});
  for (auto _ : state) {
    state.PauseTiming();
    year.show(ui, {});
    state.ResumeTiming();
    year.show(ui, year.film());
  }
}
BENCHMARK(reveal_film_open)->Iterations(10)->Unit(benchmark::kMillisecond);

// One step through the film, there and back, each with its frame.
void reveal_film_page_change(benchmark::State& state) {
  FilmYear year;
  UiDriver ui({}, {.size = {1440, 900}, .clock = &year.rig.clock});
  year.show(ui, year.film());
  bool forward = true;
  for (auto _ : state) {
    ui.press(forward ? Qt::Key_Right : Qt::Key_Left, Qt::ControlModifier);
    forward = !forward;
  }
}
BENCHMARK(reveal_film_page_change)->Iterations(100)->Unit(benchmark::kMillisecond);

// The names switch on the sky: the facts and the sky are built again.
void reveal_film_names_toggle(benchmark::State& state) {
  FilmYear year;
  UiDriver ui({}, {.size = {1440, 900}, .clock = &year.rig.clock});
  year.show(ui, year.film());
  while (!ui.has(byKey("reveal-sky"))) ui.press(Qt::Key_Right, Qt::ControlModifier);
  for (auto _ : state) ui.tap(byKey("reveal-project-names"));
}
BENCHMARK(reveal_film_names_toggle)->Iterations(10)->Unit(benchmark::kMillisecond);

// A record notification that changes nothing the film shows.
void reveal_film_unchanged_record(benchmark::State& state) {
  FilmYear year;
  UiDriver ui({}, {.size = {1440, 900}, .clock = &year.rig.clock});
  year.show(ui, year.film());
  for (auto _ : state) year.rig->history().notifyListeners();
}
BENCHMARK(reveal_film_unchanged_record)->Unit(benchmark::kMicrosecond);

// The same notification with no film open: what the rest of the program spends on it.
void record_notification_without_film(benchmark::State& state) {
  FilmYear year;
  UiDriver ui({}, {.size = {1440, 900}, .clock = &year.rig.clock});
  year.show(ui, Gap{});
  for (auto _ : state) year.rig->history().notifyListeners();
}
BENCHMARK(record_notification_without_film)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavi
