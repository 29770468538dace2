#include <benchmark/benchmark.h>

#include <QImage>

#include "app/design/reveal/day_strip.h"
#include "app/design/reveal/heaviest_quietest_chart.h"
#include "app/design/reveal/sky_chart.h"
#include "app/design/scenes/reveal/data_scenes.h"
#include "app/design/scenes/reveal/still_scenes.h"
#include "app/import/testing/history_builder.h"

namespace tavi {
namespace {

const Date kLastDay(2026, 6, 30);

// Paints `painter` over a fresh frame of `size` at `ratio`, as a window would each frame: the canvas scales, the
// image itself has no ratio of its own (Qt would apply it a second time).
void paintFrames(benchmark::State& state, QSizeF size, double ratio,
                 const std::function<void(Canvas&, QSizeF)>& painter) {
  QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(Qt::transparent);
    Canvas canvas(image, ratio);
    painter(canvas, size);
  }
}

void SceneLayoutOfAFocusedScene(benchmark::State& state) {
  const RevealScenePtr scene = stillRevealScene(RevealSceneId::window);
  double width = 1440;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scene->sceneLayout({width, 900}));
    width = width == 1440 ? 1441 : 1440;
  }
}
BENCHMARK(SceneLayoutOfAFocusedScene);

void DataSceneAt1280x800x2(benchmark::State& state) {
  const auto scene = std::make_shared<HeaviestDayScene>();
  scene->dayValues = {120, 340, 90, 400, 260, 30, 8};
  scene->heaviestIndex = 3;
  paintFrames(state, kSceneCanvas, 2, RevealScenePainter{scene});
}
BENCHMARK(DataSceneAt1280x800x2)->Unit(benchmark::kMillisecond);

// The same scene drawn afresh each time, as on the frame that first shows it.
void DataSceneFirstPaintAt1280x800x2(benchmark::State& state) {
  const auto scene = std::make_shared<HeaviestDayScene>();
  scene->dayValues = {120, 340, 90, 400, 260, 30, 8};
  scene->heaviestIndex = 3;
  paintFrames(state, kSceneCanvas, 2, RevealScenePainter{scene, 0, false});
}
BENCHMARK(DataSceneFirstPaintAt1280x800x2)->Unit(benchmark::kMillisecond);

// Every scene that carries no data, one frame each at 1440 × 900: the slowest sets the film's frame.
void StillSceneFrame(benchmark::State& state) {
  const RevealScenePtr scene = stillRevealScene(RevealSceneId(state.range(0)));
  state.SetLabel(scene->sceneId().toStdString());
  paintFrames(state, {1440, 900}, 1, RevealScenePainter{scene, 0.3});
}
BENCHMARK(StillSceneFrame)
    ->Apply([](benchmark::internal::Benchmark* bench) {
      for (const RevealSceneId id : kRevealScenes.values())
        if (stillRevealScene(id)) bench->Arg(int(id));
    })
    ->Unit(benchmark::kMillisecond);

// A page turn: the scene's first frame, with nothing of it kept as pixels. The film scene keeps the rings under its
// beam from frame to frame, so before each of its first frames it is drawn once at another scale, which those pixels
// do not fit: every frame timed draws them afresh, as on the film's first page.
void StillSceneFirstPaint(benchmark::State& state) {
  const RevealScenePtr scene = stillRevealScene(RevealSceneId(state.range(0)));
  state.SetLabel(scene->sceneId().toStdString());
  QImage image(1440, 900, QImage::Format_ARGB32_Premultiplied);
  QImage elsewhere(1200, 750, QImage::Format_ARGB32_Premultiplied);
  const RevealScenePainter painter{scene, 0.3, false};
  for (auto _ : state) {
    if (scene->id() == RevealSceneId::film) {
      state.PauseTiming();
      Canvas other(elsewhere, 1);
      painter(other, {1200, 750});
      state.ResumeTiming();
    }
    image.fill(Qt::transparent);
    Canvas canvas(image, 1);
    painter(canvas, {1440, 900});
  }
}
BENCHMARK(StillSceneFirstPaint)
    ->Apply([](benchmark::internal::Benchmark* bench) {
      for (const RevealSceneId id : kRevealScenes.values())
        if (stillRevealScene(id)) bench->Arg(int(id));
    })
    ->Unit(benchmark::kMillisecond);

std::shared_ptr<const SkyLayout> skyOf20000Sessions() {
  static const auto sky = [] {
    const auto history = syntheticYear(kLastDay, 20'000);
    return std::make_shared<SkyLayout>(
        layoutConstellations(history->sessions(), buildProjectConstellation(history->sessions())));
  }();
  return sky;
}

void SkyLayoutOf20000Sessions(benchmark::State& state) {
  const auto history = syntheticYear(kLastDay, 20'000);
  const ProjectConstellation projects = buildProjectConstellation(history->sessions());
  std::size_t bytes = 0;
  for (auto _ : state) {
    const SkyLayout sky = layoutConstellations(history->sessions(), projects);
    bytes = sky.stars.capacity() * sizeof(SkyStar) + sky.edges.capacity() * sizeof(SkyEdge);
    for (const SkyConstellation& constellation : sky.constellations)
      bytes += constellation.members.capacity() * sizeof(int);
    benchmark::DoNotOptimize(sky);
  }
  state.counters["MB"] = double(bytes) / (1024 * 1024);
}
BENCHMARK(SkyLayoutOf20000Sessions)->Unit(benchmark::kMillisecond);

void SkyPaintOf20000SessionsAtx2(benchmark::State& state) {
  paintFrames(state, {1200, 750}, 2, SkyPainter{skyOf20000Sessions(), 1, SkyNames::withheld});
}
// CPU time is the whole process's: the sky draws its lines and stars on a few threads.
BENCHMARK(SkyPaintOf20000SessionsAtx2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void SkySwayFrame(benchmark::State& state) {
  double phase = 0;
  const auto sky = skyOf20000Sessions();
  paintFrames(state, {1440, SkyPainter::chartHeight}, 2, [&](Canvas& canvas, QSizeF size) {
    phase = phase >= 1 ? 0 : phase + 0.01;
    SkyPainter{sky, 1, SkyNames::blurred, skySway(phase)}(canvas, size);
  });
}
BENCHMARK(SkySwayFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void DayStripOver1100Days(benchmark::State& state) {
  auto counts = std::make_shared<std::map<Date, int>>();
  auto edits = std::make_shared<std::set<Date>>();
  const Date first = kLastDay.plusDays(-1100);
  for (int i = 0; i <= 1100; ++i) {
    if (i % 7 == 6) {
      edits->insert(first.plusDays(i));
    } else {
      (*counts)[first.plusDays(i)] = 1 + i * 37 % 11;
    }
  }
  paintFrames(state, {1440, 140}, 2,
              DaySessionsStripPainter{counts, edits, {first.plusDays(200)}, first, kLastDay, 0.6, kLastDay});
}
BENCHMARK(DayStripOver1100Days)->Unit(benchmark::kMillisecond);

void HeaviestQuietestOver365Days(benchmark::State& state) {
  auto figure = std::make_shared<DaysPlacedFigure>();
  for (int i = 0; i < 365; ++i) {
    PlacedDay day{.day = kLastDay.plusDays(i - 364), .late = i % 3 == 0, .edits = i % 11 == 0, .lateShare = 0.4};
    if (i % 9 != 0) day.score = (i * 53 % 100) / 100.0;
    if (i == 40 || i == 200 || i == 300) day.beatLabel = "most prompts";
    figure->cells.push_back(day);
  }
  paintFrames(state, {1000, 300}, 2, HeaviestQuietestPainter{figure});
}
BENCHMARK(HeaviestQuietestOver365Days)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavi
