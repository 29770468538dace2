#include <benchmark/benchmark.h>

#include "app/import/testing/history_builder.h"
#include "app/model/testing/check_in_builder.h"
#include "app/readings/patterns/history/import_beats.h"
#include "app/readings/patterns/notices/weekly_notices.h"
#include "app/readings/patterns/reveal/asked_days.h"
#include "app/readings/patterns/reveal/crossings.h"
#include "app/readings/patterns/reveal/reveal_facts.h"

namespace tavi {
namespace {

const Date kToday(2026, 6, 30);

// On a fresh history each time, so that nothing remembered about it is reused.
void RevealFactsOfAYear(benchmark::State& state) {
  const auto year = syntheticYear(kToday);
  for (auto _ : state) {
    state.PauseTiming();
    const ImportedHistory history(year->loads(), year->crossStore());
    state.ResumeTiming();
    benchmark::DoNotOptimize(RevealFacts::build(history));
  }
}
BENCHMARK(RevealFactsOfAYear)->Unit(benchmark::kMillisecond);

// The film's asked days over three years of work, the beats of its last month topped up with calibration days.
void AskedDaysOfThreeYears(benchmark::State& state) {
  const auto years = syntheticYear(kToday, 9000, 3 * 365);
  const std::vector<ImportBeat> beats = recentImportBeats(*years, kToday);
  const DayRun window{kToday.plusDays(-3 * 365 + 1), kToday};
  for (auto _ : state) {
    state.PauseTiming();
    const ImportedHistory history(years->loads(), years->crossStore());
    state.ResumeTiming();
    benchmark::DoNotOptimize(buildAskedDays(window, beats, history, kToday.midnight() + 18h, {}));
  }
}
BENCHMARK(AskedDaysOfThreeYears)->Unit(benchmark::kMillisecond);

void RevealCrossingOfAYear(benchmark::State& state) {
  const auto year = syntheticYear(kToday);
  for (auto _ : state) {
    state.PauseTiming();
    const ImportedHistory history(year->loads(), year->crossStore());
    state.ResumeTiming();
    benchmark::DoNotOptimize(pickRevealCrossing(history));
  }
}
BENCHMARK(RevealCrossingOfAYear)->Unit(benchmark::kMillisecond);

void NoticePassOver10000CheckIns(benchmark::State& state) {
  const DateTime now = kToday.at(8);
  const StartingModel model{.protectionTarget = ProtectionTarget::morningFocus,
                            .interferenceNotch = InterferenceNotch::anticipate,
                            .completedAt = now - elapsedDays(1000)};
  std::vector<CheckIn> checkIns;
  std::vector<Notice> inbox;
  for (int i = 10'000; i > 0; --i) {
    const DateTime at = now - 12h - minutes(137) * i;
    checkIns.push_back(checkInAt(at).rated(1 + i % 5).held(i % 3 == 0).derailers({TaviDerailer(i % 8)}));
    if (i % 10 == 0) inbox.push_back({QString::number(i), at, NoticeKind::prompt, "A 30-second check-in?"});
  }
  const NoticeInputs inputs{checkIns, inbox, model};
  for (auto _ : state) {
    benchmark::DoNotOptimize(WeeklyNotices::build(inputs, CheckInPatterns::findAll(checkIns, model), now));
    benchmark::DoNotOptimize(WeeklyNotices::nextDue(inputs, now));
  }
}
BENCHMARK(NoticePassOver10000CheckIns)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavi
