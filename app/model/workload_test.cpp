#include "app/model/workload.h"

#include "app/model/inferred_workload.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

const Date kMonday(2025, 3, 10);

TlxSelfReport answered(Date week, int score, DateTime at) {
  TlxSelfReport report{.weekStart = week, .answeredAt = at};
  for (const TlxSubscale subscale : kTlxSubscales.values()) report.scores[subscale] = score;
  return report;
}

TlxWeekScores weekOf(int weeksBack, int load) {
  return answered(kMonday.plusDays(-7 * weeksBack), load, {}).weekScores();
}

TEST(Workload, ASelfReportNeedsFiveWholeScoresInRange) {
  const TlxSelfReport report = answered(kMonday, 100, kMonday.at(9));
  const Json row = report.toJson();
  EXPECT_EQ(TlxSelfReport::fromJson(row), report);
  for (const auto& [key, score] : JsonObject{{"tlx_effort", 101}, {"tlx_frustration", 55.5}, {"tlx_focus", 50}}) {
    EXPECT_FALSE(TlxSelfReport::fromJson(
        JsonObject(row.members()).set("scores", JsonObject(row["scores"].members()).set(key, score))));
  }
  TlxSelfReport partial = report;
  partial.scores.erase(TlxSubscale::effort);
  EXPECT_FALSE(TlxSelfReport::fromJson(partial.toJson()));
  EXPECT_FALSE(tlxLoadIndex(partial.weekScores()));
}

TEST(Workload, TheBandSpansTheThreeLatestEarlierWeeks) {
  const std::vector history{weekOf(4, 70), weekOf(1, 40), weekOf(0, 99), weekOf(2, 55), weekOf(3, 48)};
  const auto band = [](bool calibrated, const std::vector<TlxWeekScores>& weeks) {
    const TlxPrediction made = TlxPrediction::make(calibrated, weeks, kMonday.at(9), kMonday).value();
    EXPECT_EQ(TlxPrediction::fromJson(made.toJson()), made);
    return std::pair(made.bandLow, made.bandHigh);
  };
  EXPECT_EQ(band(false, history), std::pair(25.0, 70.0));
  EXPECT_EQ(band(true, history), std::pair(34.0, 61.0));
  EXPECT_EQ(band(false, {weekOf(1, 5), weekOf(2, 98)}), std::pair(0.0, 100.0));
  EXPECT_FALSE(TlxPrediction::make(true, std::vector{weekOf(0, 50)}, {}, kMonday));
}

TEST(Workload, PairsKeepTheFirstReadingAndTheLastAnswer) {
  const DateTime now = kMonday.at(9);
  const DateTime friday = kMonday.plusDays(4).at(17);
  auto pairs = pairWeeklyReadings({}, {}, std::vector{weekOf(0, 60)}, now);
  TlxSelfReport ofOneProject = answered(kMonday, 5, friday + 1h);
  ofOneProject.workContextHash = "a";
  const Date weekBefore = kMonday.plusDays(-7);
  const std::vector reports{answered(kMonday, 40, friday), answered(kMonday, 20, now), ofOneProject,
                            answered(weekBefore, 30, now)};
  pairs = pairWeeklyReadings(reports, pairs, std::vector{weekOf(0, 90), weekOf(1, 90)}, friday);
  EXPECT_THAT(pairs, testing::ElementsAre(WeeklyReadingPair{weekBefore, {}, {}, 30, now},
                                          WeeklyReadingPair{kMonday, 60, now, 40, friday}));
  EXPECT_EQ(WeeklyReadingPair::fromJson(pairs[0].toJson()), pairs[0]);

  std::vector<TlxWeekScores> many;
  for (int back = 0; back < 30; ++back) many.push_back(weekOf(back, 50));
  EXPECT_EQ(pairWeeklyReadings({}, {}, many, now).front().weekStart, kMonday.plusDays(-7 * 25));
}

TEST(Workload, AnInferredWeekIsGroupedByContextAndProvenance) {
  const auto row = [](const char* name, double value, const char* provenance, int events) -> Json {
    return JsonObject{{"name", name},
                      {"unitName", "score_0_100"},
                      {"value", value},
                      {"provenanceClass", provenance},
                      {"sourceClass", "behavioral_inference"},
                      {"sourceEventCount", events}};
  };
  const JsonArray whole{row("tlx_effort", 10, "mixed", 120), row("tlx_effort", 140, "live_collection", 118),
                        row("tlx_frustration", 50, "guess", 120)};
  const JsonArray subscales{row("tlx_effort", -3, "mixed", 80), row("tlx_frustration", 62, "live_collection", 80)};
  const JsonArray contexts{JsonObject{{"workContextKey", "a"}, {"subscales", subscales}},
                           JsonObject{{"subscales", subscales}}};

  EXPECT_EQ(
      TlxContextWeek::fromJson(
          JsonObject{{"weekStartDate", "2025-03-10T00:00:00Z"}, {"wholeWeek", whole}, {"contexts", contexts}}),
      (TlxContextWeek{.weekStart = kMonday,
                      .wholeWeek = TlxWeekScores{kMonday, {{TlxSubscale::effort, 100}}},
                      .wholeWeekProvenance = {{TlxSubscale::effort, TlxProvenanceClass::live}},
                      .contexts = {{"a", TlxProvenanceClass::mixed, {kMonday, {{TlxSubscale::effort, 0}}}, 80},
                                   {"a", TlxProvenanceClass::live, {kMonday, {{TlxSubscale::frustration, 62}}}, 80}}}));
  EXPECT_FALSE(TlxContextWeek::fromJson(R"({"weekStartDate": "2025-03-10", "contexts": []})"_json));
}

}  // namespace
}  // namespace tavi
