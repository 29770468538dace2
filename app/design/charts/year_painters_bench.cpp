#include <benchmark/benchmark.h>

#include <QImage>

#include "app/design/charts/year_painters.h"

namespace tavi {
namespace {

const Date kFirstDay(2025, 7, 1);

// A year of days, with a gap of ten days in the spring and an answer on every fifth day, into a surface of twice the
// logical size as the window's is: the canvas scales, the image itself has no ratio of its own.
template <class Painter>
void paintAYear(benchmark::State& state, Painter painter) {
  const QSizeF size(1200, 128);
  QImage image((size * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(Qt::transparent);
    Canvas canvas(image, 2);
    painter(canvas, size);
  }
}

// The first paint of each picture: five painters taken in turn, each of which draws days that the one before did not.
template <class Painter>
void paintAYearAfresh(benchmark::State& state, Painter painter, void (*shift)(Painter&, int)) {
  std::vector<Painter> painters;
  for (int i = 0; i < 5; ++i) shift(painters.emplace_back(painter), i);
  const QSizeF size(1200, 128);
  QImage image((size * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
  std::size_t next = 0;
  for (auto _ : state) {
    image.fill(Qt::transparent);
    Canvas canvas(image, 2);
    painters[next++ % painters.size()](canvas, size);
  }
}

std::vector<Date> yearOfDays() {
  std::vector<Date> days;
  for (int i = 0; i < 375; ++i)
    if (i < 250 || i >= 260) days.push_back(kFirstDay.plusDays(i));
  return days;
}

void YearMoodPainterOver365Days(benchmark::State& state) {
  YearMoodPainter painter{
      .bandColor = Color(0x384C7DFF), .dotColor = Color(0xFF4C7DFF), .midlineColor = Color(0x1AFFFFFF)};
  int i = 0;
  for (const Date day : yearOfDays()) {
    const double middle = 3 + std::sin(i * 0.1);
    painter.ranges.push_back({day, middle - 0.6, middle + 0.6});
    if (i++ % 5 == 0) painter.answeredDays.insert(day);
  }
  if (state.range(0) == 0) return paintAYear(state, painter);
  paintAYearAfresh<YearMoodPainter>(state, painter, [](YearMoodPainter& each, int i) { each.ranges[0].high += i; });
}
// 0: again, as on each repaint of its pane; 1: the first paint of each year.
BENCHMARK(YearMoodPainterOver365Days)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void DayLoadPainterOver365Days(benchmark::State& state) {
  DayLoadPainter painter{.lineColor = Color(0x8C4C7DFF),
                         .areaColor = Color(0x1A4C7DFF),
                         .dotColor = Color(0xFF4C7DFF),
                         .midlineColor = Color(0x1AFFFFFF)};
  int i = 0;
  for (const Date day : yearOfDays()) {
    painter.points.push_back({.date = day, .demand = 0.5 + 0.4 * std::sin(i * 0.13)});
    if (i++ % 5 == 0) painter.answeredDays.insert(day);
  }
  if (state.range(0) == 0) return paintAYear(state, painter);
  paintAYearAfresh<DayLoadPainter>(state, painter, [](DayLoadPainter& each, int i) { each.points[0].demand += i; });
}
BENCHMARK(DayLoadPainterOver365Days)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavi
