#include <benchmark/benchmark.h>

#include "app/import/testing/history_builder.h"
#include "app/readings/patterns/check_ins/metric_trends.h"
#include "app/screens/common/testing/services_rig.h"
#include "app/screens/dashboard/week_pieces.h"

namespace tavi {
namespace {

constexpr QSizeF kWindow{1280, 800};

struct HeavyUser : ServicesRig {
  HeavyUser() { becomeHeavyUser(); }

  // Last week's review as the Dashboard shows it in place of its stack.
  Widget review() {
    return Builder{[this](Context&) {
             return weeklyReviewPage({controller(), DashboardRange::week, actions, clock.today()}, [] {}) |
                    ScrollView{.padding = {28, 28, 28, 40}};
           }} |
           key("review-page");
  }

  DashboardActions actions;
};

// The first read after the history has been loaded anew, when nothing of it is remembered.
void last_week_figures_first(benchmark::State& state) {
  HeavyUser rig;
  const Date lastDay = rig.clock.today();
  for (auto _ : state) {
    state.PauseTiming();
    rig.useHistory(syntheticYear(lastDay));
    state.ResumeTiming();
    benchmark::DoNotOptimize(rig->weeks().lastWeekFigures());
  }
}
BENCHMARK(last_week_figures_first)->Unit(benchmark::kMillisecond)->Iterations(5);

void last_week_figures_repeat(benchmark::State& state) {
  HeavyUser rig;
  benchmark::DoNotOptimize(rig->weeks().lastWeekFigures());
  for (auto _ : state) benchmark::DoNotOptimize(rig->weeks().lastWeekFigures());
}
BENCHMARK(last_week_figures_repeat)->Unit(benchmark::kMicrosecond);

// The year's trend rows, month by month, over ten thousand check-ins: worked out afresh, then as the Dashboard reads
// them again while nothing has changed.
void year_trends_first(benchmark::State& state) {
  HeavyUser rig;
  const std::vector<CheckIn>& checkIns = rig->checkIns().earliestFirst();
  if (checkIns.size() < 10'000) state.SkipWithError("the heavy user has too few check-ins");
  for (auto _ : state)
    benchmark::DoNotOptimize(
        metricTrends(PeriodBucket::month, checkIns, rig.clock.today(), daysOf(DashboardRange::year)));
}
BENCHMARK(year_trends_first)->Unit(benchmark::kMillisecond);

void year_trends_repeat(benchmark::State& state) {
  HeavyUser rig;
  benchmark::DoNotOptimize(&rig->dashboard().dashboardModel(DashboardRange::year));
  for (auto _ : state) benchmark::DoNotOptimize(&rig->dashboard().dashboardModel(DashboardRange::year)->trendRows);
}
BENCHMARK(year_trends_repeat)->Unit(benchmark::kMicrosecond);

// From nothing to the review's first frame, its readings already remembered.
void weekly_review_build(benchmark::State& state) {
  HeavyUser rig;
  if (!rig->weeks().mondayReview()) state.SkipWithError("the heavy user has no review");
  for (auto _ : state) benchmark::DoNotOptimize(rig.show(rig.review(), kWindow));
}
BENCHMARK(weekly_review_build)->Unit(benchmark::kMillisecond);

// One frame of scrolling down the review and back.
void weekly_review_scroll_frame(benchmark::State& state) {
  HeavyUser rig;
  UiDriver ui = rig.show(rig.review(), kWindow);
  ui.settle();
  double distance = 60;
  int frames = 0;
  for (auto _ : state) {
    ui.scrollAt({640, 400}, distance);
    if (++frames % 20 == 0) distance = -distance;
  }
}
BENCHMARK(weekly_review_scroll_frame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavi
