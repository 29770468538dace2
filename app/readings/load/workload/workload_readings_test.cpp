#include "app/model/testing/check_in_builder.h"
#include "app/readings/load/workload/context_workload.h"
#include "app/readings/load/workload/weekly_reading.h"
#include "app/readings/load/workload/work_divergence.h"
#include "app/readings/load/workload/workload_panel.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

const Date kMonday(2025, 3, 10);

// The last gap is that of the week under review.
std::vector<WeeklyReadingPair> pairsWithGaps(const std::vector<double>& gaps) {
  std::vector<WeeklyReadingPair> pairs;
  for (const double gap : gaps) {
    pairs.push_back(
        {.weekStart = kMonday.plusDays(7 * int(pairs.size() + 1 - gaps.size())), .reading = 40 + gap, .answer = 40});
  }
  return pairs;
}

TEST(WeeklyReading, WordsTheWeeksGap) {
  const auto text = [](const std::vector<double>& gaps) {
    return weekReadingConfidence({}, pairsWithGaps(gaps), kMonday).text;
  };
  EXPECT_EQ(text({9, 5, -5, 1, 0}),
            "Our reading of the week landed at 40, exactly where you put it, within five points four weeks running.");
  EXPECT_EQ(text({-0.6}), "Our reading of the week landed at 39, one point below where you put it.");
  EXPECT_EQ(text({14, 15}),
            "Our reading of the week landed at 55, 15 points above where you put it, the widest gap in the two weeks "
            "you have answered.");
  EXPECT_EQ(text({-15, 15}), "Our reading of the week landed at 55, 15 points above where you put it.");
}

TEST(WeeklyReading, SaysHowFewDaysAnUnansweredWeekRestsOn) {
  const auto read = [](std::initializer_list<int> days) {
    std::vector<CheckIn> checkIns;
    for (const int day : days) checkIns.push_back(checkInAt(kMonday.plusDays(day).at(9)));
    return weekReadingConfidence(checkIns, {}, kMonday);
  };
  EXPECT_EQ(read({0, 4, 7}).text,
            "Nothing was checked in between Tuesday and Thursday, so our reading of the week rests on two days rather "
            "than seven.");
  EXPECT_EQ(read({1, 3, 5}).text, "Our reading of the week rests on three days rather than seven.");
  EXPECT_EQ(read({0, 1, 2, 3}).absence, ReviewConfidenceAbsence::neverAnswered);
}

TEST(WeeklyReading, RemembersTheRunFromFiveWeeksOn) {
  const auto text = [](const std::vector<double>& gaps) { return rememberedRun(pairsWithGaps(gaps), kMonday).text; };
  EXPECT_EQ(rememberedRun(pairsWithGaps({0, 0, 0, 0, 0}), kMonday.plusDays(-7)).absence,
            RememberedRunAbsence::tooFewWeeks);
  EXPECT_EQ(text({3, 0, -5, 5, -2}),
            "Across the five weeks you have answered, your number and our reading landed within five points of each "
            "other every time.");
  EXPECT_EQ(text({5.5, 9, 3, 0, -2}),
            "Across the five weeks you have answered, your own number sat below our reading in two of them, by a "
            "median of eight points, and the other three landed within five points.");
  EXPECT_EQ(text({9, -7, -8, -9, -10}),
            "Across the five weeks you have answered, your number sat above our reading in four and below it in one.");
}

TEST(WeeklyReading, QuotesTheUsersMostConsideredWords) {
  const Date friday = kMonday.plusDays(4);
  std::vector<CheckIn> checkIns{checkInAt(friday.at(0) - 1min).note("Thursday"), checkInAt(friday.at(17)).note("  ")};
  const std::vector<SessionIntention> intentions{{kMonday.plusDays(1), " Ship ", kMonday.plusDays(1).at(8)}};
  const TlxAudit audit{kMonday, TlxAuditVerdict::wayOff};
  const auto quote = [&](std::optional<RecordPairingNote> note, std::optional<TlxAudit> verdict) {
    return weekQuote(checkIns, intentions, friday.at(18), note, kMonday, verdict).value();
  };
  EXPECT_EQ(quote({}, {}), (WeekQuote{"Ship", "What you set out to do on Tuesday."}));
  EXPECT_EQ(quote({}, audit).text, "Way off");
  checkIns.push_back(checkInAt(friday.at(9)).note("Long week"));
  EXPECT_EQ(quote(RecordPairingNote{kMonday.plusDays(-7), "Old"}, audit).text, "Long week");
  EXPECT_EQ(quote(RecordPairingNote{kMonday, " Mine "}, audit), (WeekQuote{"Mine", "Your Friday note."}));
}

std::vector<TlxContextWeek> contextWeeks(int count, double hotScore, int hotEvents = 70) {
  std::vector<TlxContextWeek> weeks;
  for (int back = count; back > 0; --back) {
    const Date start = kMonday.plusDays(-7 * back);
    const auto reading = [&](const char* key, double score, int events) {
      TlxContextReading made{key, TlxProvenanceClass::historical, {start}, events};
      for (const TlxSubscale subscale : kTlxLoadSubscales) made.scores.scores[subscale] = score;
      return made;
    };
    weeks.push_back({.weekStart = start,
                     .contexts = {reading("calm", 55, 30), reading("hot", hotScore, hotEvents)},
                     .sourceEventCount = 100});
  }
  return weeks;
}

TEST(ContextWorkload, AHotSpotNeedsFourReadingsAndALeadOfEight) {
  EXPECT_FALSE(findFrictionHotspot(contextWeeks(4, 62)));
  EXPECT_FALSE(findFrictionHotspot(contextWeeks(3, 63)));
  EXPECT_EQ(hotspotPrediction(true, contextWeeks(4, 63), {}, kMonday),
            (TlxPrediction{kMonday, "hot", 57, 69, true, 3}));
}

TEST(ContextWorkload, AsksAboutTheDominantContextOnce) {
  const Date week = kMonday.plusDays(-7);
  EXPECT_EQ(tlxContextCheck(contextWeeks(1, 60), week, std::vector{TlxSelfReport{week}}).value().workContextKey, "hot");
  EXPECT_FALSE(tlxContextCheck(contextWeeks(1, 60), week, std::vector{TlxSelfReport{week, "hot"}}));
  EXPECT_FALSE(tlxContextCheck(contextWeeks(1, 60, 69), week, {}));
}

TEST(WorkDivergence, EachKindHasItsOwnThresholds) {
  using enum WorkDivergenceKind;
  using enum WorkDivergenceState;
  const struct {
    WorkDivergenceKind kind;
    WorkWindowSignals last;
    WorkDivergenceState state;
  } cases[] = {{loadRecovery, {90, {}, 4}, diverging},      {loadRecovery, {91, {}, 4}, together},
               {effortProgress, {110, 9}, diverging},       {effortProgress, {110, 12}, together},
               {outputClarity, {91, {}, 3.5}, diverging},   {outputClarity, {91, {}, 3.6}, together},
               {outputClarity, {91, 12, {}}, notAssessable}};
  for (const auto& [kind, last, state] : cases) EXPECT_EQ(judgeDivergence(kind, {100, 12, 4}, last).state, state);
  EXPECT_EQ(judgeDivergence(effortProgress, {0, 12}, {50, 9}).state, notAssessable);

  const DateTime now = kMonday.at(12);
  const DemandReading demand{
      .buckets = {{.date = now - elapsedDays(7), .toolCallCount = 100}, {.date = now, .toolCallCount = 150}},
      .events = {{.at = now - elapsedDays(8), .kind = "commit"}}};
  EXPECT_THAT(mapped(workDivergences(demand, {}, now), &WorkDivergence::state),
              testing::ElementsAre(notAssessable, diverging, notAssessable));
}

TEST(WorkloadPanel, NamesWhatWasReadAndWhatIsMissing) {
  using enum TlxSubscale;
  const HistoricalWorkloadRetrospective panel{{{}}, {mentalDemand, temporalDemand}, {effort, frustration}};
  EXPECT_EQ(workloadPanelTitle(panel), "One week of work, read for mental demand and time pressure.");
  EXPECT_EQ(missingCollectorLine(panel), "EFFORT AND FRICTION NEED A COLLECTOR RUNNING. THEY START THIS WEEK.");
}

TEST(WorkloadPanel, FooterCountsTheWeeksListedAndTheAnswersSoFar) {
  const HistoricalWorkloadRetrospective panel{{{}, {}, {}}, {TlxSubscale::effort}, {}, 8};
  const QString lead = "inferred workload · from the shape of your prompts, sessions and hours · 3 of 8 weeks · ";
  for (auto [answers, tail] : {std::pair{0, "no answers yet, so the reading is wide"},
                               {1, "1 answer so far, so the reading is still wide"},
                               {2, "2 answers so far, so the reading is still wide"}})
    EXPECT_EQ(inferredWorkloadFooter(panel, answers), lead + tail);
  EXPECT_EQ(missingCollectorLine(panel), std::nullopt);
}

}  // namespace
}  // namespace tavi
