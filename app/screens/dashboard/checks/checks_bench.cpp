#include <benchmark/benchmark.h>

#include "app/import/testing/history_builder.h"
#include "app/screens/common/testing/services_rig.h"
#include "app/screens/past_days/import_walk.h"
#include "app/state/state_areas.h"

namespace tavi {
namespace {

constexpr int kWeeks = 520;

// Ten years of weekly records of every kind the checks read: a prediction, a verdict, a self-report and a note a week.
// On a Friday, when the demand check reads its records in full.
struct TenYearsOfAnswers : ServicesRig {
  TenYearsOfAnswers() : ServicesRig(DateTime::local(2025, 3, 7, 12)) {
    onboard();
    const Date thisWeek = clock.today().weekStart();
    std::vector<TlxPrediction> predictions;
    std::vector<TlxAudit> audits;
    std::vector<TlxSelfReport> reports;
    std::vector<RecordPairingNote> notes;
    for (int week = 1; week <= kWeeks; ++week) {
      const Date monday = thisWeek.plusDays(-7 * week);
      predictions.push_back({.weekStart = monday, .bandLow = 30, .bandHigh = 60, .madeAt = monday.at(9)});
      audits.push_back({.weekStart = monday, .verdict = TlxAuditVerdict::off, .auditedAt = monday.at(17)});
      TlxSelfReport report{.weekStart = monday, .answeredAt = monday.at(18)};
      for (const auto& row : kTlxSubscales.rows) report.scores[row.value] = 40;
      reports.push_back(report);
      notes.push_back({.weekStart = monday, .words = "A week", .notedAt = monday.at(19)});
    }
    predictions.push_back({.weekStart = thisWeek, .bandLow = 30, .bandHigh = 60, .madeAt = thisWeek.at(9)});
    WorkRecordRepository& store = controller().repository();
    if (!store.writeAll(kinds::kTlxPredictions, predictions) || !store.writeAll(kinds::kTlxAudits, audits) ||
        !store.writeAll(kinds::kTlxSelfReports, reports) || !store.writeAll(kinds::kRecordPairingNotes, notes))
      throw std::runtime_error("the records were not stored");
    restart();
  }
};

void workload_due_tests_warm(benchmark::State& state) {
  TenYearsOfAnswers rig;
  WorkloadState& workload = rig->workload();
  for (auto _ : state) {
    benchmark::DoNotOptimize(workload.demandCheckDue());
    benchmark::DoNotOptimize(workload.demandForecastShown());
    benchmark::DoNotOptimize(workload.workloadCheckDue());
  }
}
BENCHMARK(workload_due_tests_warm)->Unit(benchmark::kMicrosecond);

// The first read after the account's sync pass has stored the predictions again: that kind alone is read again.
void workload_due_tests_cold(benchmark::State& state) {
  TenYearsOfAnswers rig;
  WorkloadState& workload = rig->workload();
  const std::vector<TlxPrediction> predictions = *rig->repository().read(kinds::kTlxPredictions);
  for (auto _ : state) {
    state.PauseTiming();
    if (!rig->repository().writeAll(kinds::kTlxPredictions, predictions))
      state.SkipWithError("the predictions were not stored");
    rig->accountReadings().notifyListeners();
    state.ResumeTiming();
    benchmark::DoNotOptimize(workload.demandCheckDue());
    benchmark::DoNotOptimize(workload.demandForecastShown());
    benchmark::DoNotOptimize(workload.workloadCheckDue());
  }
}
BENCHMARK(workload_due_tests_cold)->Unit(benchmark::kMillisecond);

// From the tap on "Skip this one" to the next step's frame, over the heavy user's year.
void import_walk_step(benchmark::State& state) {
  ServicesRig rig;
  rig.becomeHeavyUser();
  const Date today = rig.clock.today();
  std::vector<ImportBeat> beats;
  for (int i = 0; i < 5; ++i)
    beats.push_back({.kind = ImportBeatKind::typicalDay, .day = today.plusDays(-3 - 5 * i), .sentence = "A day."});
  for (auto _ : state) {
    state.PauseTiming();
    UiDriver ui = rig.show(ImportWalkView{.beats = beats, .yearReady = {}, .onClose = [] {}}, {1280, 1000});
    ui.tap("Start the walk");
    ui.settle();
    state.ResumeTiming();
    ui.tap("Skip this one");
    ui.pump();
    state.PauseTiming();
    // So that the next walk asks about the same days.
    static_cast<void>(rig->repository().writeAll(kinds::kImportWalkAnswers, {}));
    state.ResumeTiming();
  }
}
BENCHMARK(import_walk_step)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace tavi
