#include <benchmark/benchmark.h>

#include <random>

#include "app/model/testing/check_in_builder.h"
#include "app/store/testing/scratch_store.h"

namespace tavi {
namespace {

const DateTime kNow = DateTime::local(2025, 3, 5, 12);

// Twenty words out of 5,000, as unevenly as in speech: "w1" is in nine texts of ten, "w100" in one of fifty.
QString someText(std::mt19937& random) {
  static auto ranks = std::discrete_distribution<>(5000, 0.5, 5000.5, [](double rank) { return 1 / rank; });
  QStringList words;
  while (words.size() < 20) words.append(fmt("w{}", ranks(random) + 1));
  return words.join(' ');
}

void saveOneMoreCheckIn(benchmark::State& state) {
  ScratchStore scratch;
  std::mt19937 random;
  std::vector<CheckIn> checkIns;
  const auto addOne = [&] {
    checkIns.push_back(checkInAt(kNow + minutes(checkIns.size())).mood(20, 9).note(someText(random)));
  };
  while (std::ssize(checkIns) < state.range()) addOne();
  std::ignore = scratch.store().writeCheckIns(checkIns);
  scratch.reopen();
  checkIns = *scratch.store().readCheckIns();

  for (auto _ : state) {
    addOne();
    if (!scratch.store().writeCheckIns(checkIns)) state.SkipWithError("The write failed");
  }
}
BENCHMARK(saveOneMoreCheckIn)->Arg(100)->Arg(10'000)->Iterations(50)->UseRealTime()->Unit(benchmark::kMillisecond);

TaviStore& largeJournal() {
  static ScratchStore scratch;
  static const Result<> filled = scratch.store().runInTransaction([]() -> Result<> {
    std::mt19937 random;
    for (int i = 0; i < 50'000; ++i) {
      const auto kind = kRecallEntryKinds.values()[i % kRecallEntryKinds.size()];
      TAVI_TRY(scratch.store().journalIndex().insertJournalEntry(
          {fmt("e{}", i), kind, kNow - minutes(10 * i), someText(random)}));
    }
    return {};
  });
  return scratch.store();
}

void searchJournal(benchmark::State& state, const char* question) {
  const JournalIndex journal = largeJournal().journalIndex();
  for (auto _ : state) {
    if (journal.recall(question, 20, kNow).valueOr({}).empty()) state.SkipWithError("Nothing was found");
  }
}
BENCHMARK_CAPTURE(searchJournal, wordInOneOfFifty, "w100")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchJournal, wordInOneOfTen, "w20")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchJournal, wordInNineOfTen, "w1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchJournal, ownWordsLastMonth, "what did I say about w20 last month")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchJournal, anyOfThree, "w100 w300 nowhere")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavi
