#include "app/import/testing/history_builder.h"
#include "app/metrics/metric_day_window.h"
#include "app/metrics/week/review_omissions.h"
#include "app/metrics/week/week_word_sentences.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using enum WeekWordFigure;

const Date kMonday(2025, 3, 3);

struct DaySketch {
  int held = 30;
  int dispatched = 1;
  int minutes = 100;
};

// The usual of the history days is 30 minutes held and one dispatch; only holding ever varies.
WeekWordResult wordOf(const std::vector<DaySketch>& week, int historyDays = 10) {
  std::vector<WeekLaneTotals> days;
  const auto add = [&](int offset, DaySketch day) {
    days.push_back({.day = kMonday.plusDays(offset),
                    .inFlightMinutes = day.minutes,
                    .holdingMinutes = day.held,
                    .dispatchedSessions = day.dispatched,
                    .peakInFlight = offset < 0 ? 1 : 9});
  };
  for (int back = 1; back <= historyDays; ++back) add(-back, {.held = back % 2 ? 28 : 32});
  for (int offset = 0; offset < std::ssize(week); ++offset) add(offset, week[offset]);
  return computeWeekWord(days, {}, kMonday.plusDays(2));
}

TEST(WeekWord, NamesTheFigureMostOftenThenMostLatelyAboveItsUsual) {
  const std::pair<std::vector<DaySketch>, WeekWordFigure> cases[] = {
      {{{20, 2}, {20, 2}, {50, 1}}, dispatch},
      {{{50, 1}, {20, 2}}, dispatch},
      {{{20, 2}, {50, 1}, {20, 9, 59}}, holding},
      {{{50, 2}}, holding},
  };
  for (const auto& [week, word] : cases) EXPECT_EQ(wordOf(week).figure, word);
  EXPECT_EQ(wordOf({{20, 1}}).rowFor(traffic).daysAbove(), 1);
}

TEST(WeekWord, SaysWhyThereIsNone) {
  const auto sentence = [](WeekWordResult word) { return weekWordBasisSentence({.result = word}); };
  EXPECT_EQ(sentence(wordOf({{50, 2}}, 9)), "9 counted days in the four weeks before. A week gets a word from ten.");
  EXPECT_EQ(sentence(wordOf({{50, 2, 59}})), "No day this week ran an hour in flight with a hold.");
  EXPECT_EQ(sentence(wordOf({{20, 1}, {20, 1}})),
            "Holding and Dispatch each ran at or below your usual on all 2 counted days.");
  EXPECT_EQ(usualComparisonCaption(dispatch, 1, 1), "More sessions sent subagents than your usual on 1 of 1 day.");
  EXPECT_EQ(usualComparisonCaption(dispatch, 1, 2), std::nullopt);
}

std::vector<QString> captionsOf(const HoldingMeasure& measure) {
  return mapped(measure.captions, [](const HoldingCaption& caption) { return caption.value + " | " + caption.unit; });
}

TEST(HoldingMeasure, WordsLastWeeksFourFigures) {
  auto dispatcher = sessionOf({.start = kMonday.at(9), .minutes = 120, .prompts = 30, .handsOnMinutes = 45});
  dispatcher.subagentToolCallCount = 3;
  const auto history = historyOf({dispatcher, sessionOf({.start = kMonday.plusDays(3).at(9), .store = "codex"})});
  MetricDayWindow& metrics = MetricDayWindow::of(*history);

  const HoldingMeasure& measure = *metrics.holdingFor(kMonday.plusDays(9));
  EXPECT_THAT(captionsOf(measure),
              ElementsAre("38% | of in flight, on 1 of 2 days", "35 | 40 per holding hour, on 1 of 2 days",
                          "1 | 1 session, on 1 day", "1 | in flight, Mon and Thu"));
  const WeekWordRecord kept = keepWeekWordRecord(measure, vectoring, kMonday.at(200));
  EXPECT_EQ(kept.answer, WeekWordAnswer::keptChosen);
  EXPECT_THAT(kept.drawnFrom, ElementsAre(30, 0, 0, 5, 0, 0, 0));
  EXPECT_EQ(readWeekFigures(vectoring, kept.drawnFrom), measure.captionFor(vectoring).reading);

  const HoldingMeasure& later = *metrics.holdingFor(kMonday.plusDays(14));
  EXPECT_THAT(captionsOf(later), ElementsAre("Not measured | holding minutes", "Not counted | vectors",
                                             "Not counted | sessions", "Not placed in an hour | in flight"));
  EXPECT_EQ(weekWordBasisSentence(later), "The record runs to 6 March.");
}

TEST(WeekFigureReading, RefusesStoredNumbersOfAnotherShape) {
  EXPECT_EQ(readWeekFigures(holding, std::vector{9}), WeekFigureReading(HoldingReading{7}));
  EXPECT_EQ(readWeekFigures(traffic, std::vector{-1}), std::nullopt);
  EXPECT_EQ(readWeekFigures(vectoring, std::vector(6, 1)), std::nullopt);
  // The course is drawn from each day's share of the week, which a negative count would turn over.
  EXPECT_EQ(readWeekFigures(vectoring, std::vector{4, -2, 0, 0, 0, 0, 0}), std::nullopt);
  EXPECT_EQ(readWeekFigures(vectoring, std::vector{4, 2, 0, 0, 0, 0, 0}),
            WeekFigureReading(VectoringReading{{4, 2, 0, 0, 0, 0, 0}}));
}

TEST(MetricDayWindow, MarksADayAgainstTheFourWeeksBeforeAndRemembersPerHistory) {
  std::vector<HistoricalSession> sessions;
  for (int back = 0; back <= 10; ++back) {
    sessions.push_back(
        sessionOf({.start = kMonday.plusDays(-back).at(9), .minutes = 90, .handsOnMinutes = back ? 30 : 60}));
  }
  const auto history = historyOf(sessions);
  const RecordMetricRow* row = MetricDayWindow::of(*history).rowFor(kMonday);
  EXPECT_THAT(row->aboveFigures, ElementsAre(holding));
  EXPECT_EQ(row->dayTotals.value().holdingMinutes, 60);
  EXPECT_EQ(row->dayRecord.lanes.size(), 1u);
  EXPECT_EQ(MetricDayWindow::of(*history).rowFor(kMonday), row);
  EXPECT_FALSE(MetricDayWindow::of(*history).rowFor(kMonday.plusDays(7))->dayTotals);

  const ImportedHistory copy = *history;
  EXPECT_NE(MetricDayWindow::of(copy).rowFor(kMonday), row);
  const ImportedHistory nothing;
  EXPECT_EQ(MetricDayWindow::of(nothing).rowFor(kMonday), nullptr);
}

TEST(HistoryFigurePanel, AddsHoldingAndCountsDispatchers) {
  auto first = sessionOf({.start = kMonday.at(1), .minutes = 800, .handsOnMinutes = 700});
  auto second = sessionOf({.start = kMonday.at(1), .handsOnMinutes = 25});
  first.subagentToolCallCount = 2;
  second.subagentToolCallCount.reset();
  const auto panel = buildHistoryFigurePanel(*historyOf({first, second}), kMonday).value();
  EXPECT_THAT(mapped(panel.figures, &HistoryFigure::text),
              ElementsAre("12h 05, added, not elapsed.", "1 of your sessions sent out helper agents."));
  EXPECT_EQ(panel.footnote,
            "HOLDING OVER 2 SESSIONS THAT MEASURED TIME · 1 OF YOUR 1 SESSIONS WITH A HELPER RECORD · "
            "COUNTED FROM THEIR TRANSCRIPTS");

  auto shared = extractionOf("claude_code", {second});
  shared.minutesBasis.reset();
  EXPECT_FALSE(buildHistoryFigurePanel(ImportedHistory({shared}), kMonday));
}

TEST(ReviewOmissions, GivesEachGapOneNoteInOrder) {
  const auto textsOf = [](const ReviewedWeek& week) {
    return mapped(mondayReviewOmissions(week), &OmissionNote::text);
  };
  EXPECT_THAT(textsOf({.weekStart = kMonday, .hasCrossingItems = true, .signalAccess = SemanticSignalAccess::unknown}),
              IsEmpty());

  auto lanes = buildWeekLaneRecord({}, kMonday, {.handsOnUnmeasuredSessions = 1, .undatedSessions = 2});
  EXPECT_THAT(textsOf({.weekStart = kMonday, .hasProjectRows = true, .lanes = &lanes}),
              ElementsAre("The hours arrived as a total for the week, not day by day.",
                          "Sessions without a recorded start: 2, not drawn."));

  lanes = buildWeekLaneRecord({{"a", kMonday, {{0, 5}}}}, kMonday,
                              {.missingDays = {kMonday.plusDays(1), kMonday.plusDays(3)}});
  lanes.rail = SessionLaneRail::live;
  EXPECT_THAT(textsOf({.weekStart = kMonday,
                       .readStatus = WeeklyRecordReadResult{WeeklyRecordReadState::off, kMonday.at(9)},
                       .projectsAbsence = ProjectPeriodAbsence::notCollected,
                       .lanes = &lanes}),
              ElementsAre("Record last read Mon 3 Mar.", "No collector was watching 3–9 Mar.",
                          "Days the live collector sent nothing: Tue and Thu.",
                          "Steering in live sessions: not collected yet, so the lanes are drawn without weight."));
}

}  // namespace
}  // namespace tavi
