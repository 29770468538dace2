#include <benchmark/benchmark.h>

#include "base/text.h"
#include "ui/core/tree.h"
#include "ui/paint/surface_painter.h"
#include "ui/ui.h"

namespace tavi {
namespace {

Widget textCard(Context& context, int index) {
  const ControlStyle& style = ControlStyle::of(context);
  const QString body =
      fmt("Session {} ran for {} minutes beside two others, with one compaction and no failed calls. "
          "It began after a short break and ended with the tests green and a commit pushed for review.",
          index, index % 90);
  return Column{.gap = 4}({
             Row{}({
                 Text{fmt("Day {}", index), {.size = 16, .weight = 600}} | expanded(),
                 Text{fmt("{} prompts", index), {.family = FontFamily::mono, .size = 11.5}},
             }),
             Text{body, {.height = 1.5, .color = style.inkSecondary}},
         }) |
         Box{.color = style.surface, .radius = 12, .border = Border{style.line}, .padding = 16};
}

// One scrolled frame: the rows that come into sight are built and laid out, and the whole list is painted.
void lazy_list_frame(benchmark::State& state) {
  constexpr double kStep = 40;
  TreeHost host;
  ScrollController scroll;
  Tree tree(systemClock(), host, Overlay::around, SurfacePainter::make);
  tree.resize({1280, 800}, 1);
  tree.setRoot(LazyList{.count = static_cast<int>(state.range(0)),
                        .builder = textCard,
                        .gap = 12,
                        .controller = &scroll,
                        .padding = 24} |
               background(ControlStyle().canvas) | ControlTheme{});
  tree.renderFrame();
  for (auto _ : state) {
    scroll.jumpTo(scroll.offset() < scroll.maxOffset() ? scroll.offset() + kStep : 0);
    benchmark::DoNotOptimize(tree.renderFrame());
  }
}
BENCHMARK(lazy_list_frame)->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavi
