#include "app/readings/patterns/reveal/reveal_facts.h"

#include "app/import/testing/history_builder.h"
#include "app/readings/patterns/reveal/crossings.h"
#include "app/readings/patterns/reveal/fact_wording.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using Moment = TelemetryRevealMoment;
using testing::ElementsAre;

// One session a day, ten prompts at noon unless `adjust` says otherwise.
std::vector<HistoricalSession> daily(Date first, Date last,
                                     const std::function<void(SessionSketch&, Date)>& adjust = {}) {
  std::vector<HistoricalSession> sessions;
  for (Date day = first; day <= last; ++day) {
    SessionSketch sketch{.start = day.at(12), .prompts = 10};
    if (adjust) adjust(sketch, day);
    sessions.push_back(sessionOf(sketch));
    sessions.back().afterHoursPrompts = sketch.start.hour() >= 19 ? sketch.prompts : 0;
  }
  return sessions;
}

RevealFactLine factOf(const std::optional<RevealFacts>& reveal, Moment moment) {
  const RevealFactLine* fact =
      firstWhere(reveal.value().facts, [&](const RevealFactLine& each) { return each.moment == moment; });
  return fact ? *fact : RevealFactLine{moment, "(not told)"};
}

TEST(RevealFacts, CountCalendarDaysAcrossTheSpringClockChange) {
  const ScopedTimeZone berlin("Europe/Berlin");
  const auto reveal = RevealFacts::build(*historyOf(daily({2026, 3, 20}, {2026, 4, 9})));
  EXPECT_THAT(
      mapped(reveal.value().facts, &RevealFactLine::headline),
      ElementsAre("You've got three weeks of work on this Mac.", "You worked on every one of the twenty-one days.",
                  "About 11 hours of active work.", "Your heaviest day: 10 prompts.",
                  "The longest unbroken stretch in one project ran 30 minutes.",
                  "Your twenty-one days, lightest to heaviest."));
  EXPECT_EQ(factOf(reveal, Moment::factHeaviestDay).detail, "Friday 20 Mar · 10 prompts across 1 sessions");
  EXPECT_TRUE(factOf(reveal, Moment::factDaysPlaced)
                  .note->startsWith("Your first prompt landed after eleven on twenty-one of them."));
  EXPECT_FALSE(RevealFacts::build(*historyOf(daily({2026, 3, 20}, {2026, 4, 7}))));
}

TEST(RevealFacts, StartTheWindowOnTheFirstDayOfASessionThatCrossesMidnight) {
  auto sessions = daily({2026, 6, 2}, {2026, 6, 21});
  sessions.push_back(sessionOf({.start = "2026-06-01T23:00"_at, .minutes = 120}));
  const auto reveal = RevealFacts::build(*historyOf(sessions));
  EXPECT_EQ(factOf(reveal, Moment::factCadence).detail, "21 of 21 days hold at least one session");
  EXPECT_THAT(mapped(reveal->milestones, &RevealMilestone::label), ElementsAre("your history starts"));
}

TEST(RevealFacts, SayWhichStoresCarryEachFigure) {
  HistoryExtraction editor = extractionOf("vscode", {{.at = "2026-06-25T10:00"_at, .store = "vscode"}});
  editor.editDays = {{{2026, 6, 10}}, {{2026, 6, 27}}};
  const ImportedHistory history({editor,
                                 extractionOf("claude_code", daily({2026, 6, 1}, {2026, 6, 20})),
                                 {.status = HistoricalImportStatus::unreadable, .store = "codex"}});
  const auto reveal = RevealFacts::build(history);
  EXPECT_EQ(factOf(reveal, Moment::factWindow).detail,
            "21 sessions · 200 prompts from the 20 that count them · 1 Jun – 27 Jun");
  EXPECT_EQ(factOf(reveal, Moment::factStores).detail,
            "Claude Code 20 sessions from 1 Jun · VS Code 1 session + 2 edit days from 10 Jun");
  EXPECT_EQ(factOf(reveal, Moment::factEditDays).detail, "1 days · 2 day-and-project tallies · VS Code");
  EXPECT_EQ(factOf(reveal, Moment::factActiveHours).method,
            "ACTIVE = EVENTS UNDER 5 MIN APART · MEASURED BY CLAUDE CODE ONLY");
  EXPECT_TRUE(
      factOf(reveal, Moment::factDaysPlaced)
          .detail.startsWith("21 of 27 days had a session. 1 more had edits but no session. First prompt 12:00"));
  EXPECT_THAT(mapped(reveal->milestones, &RevealMilestone::label),
              ElementsAre("your history starts", "VS Code appears"));
  EXPECT_THAT(reveal->unreadableStoreLabels, ElementsAre("Codex"));
}

TEST(RevealFacts, NameProjectsOnlyWhenAllowed) {
  const auto history = historyOf(daily({2026, 1, 1}, {2026, 5, 31}, [](SessionSketch& sketch, Date day) {
    sketch.project = day.month() <= 3 ? "atlas" : "beacon";
  }));
  const auto named = RevealFacts::build(*history, {}, true);
  EXPECT_EQ(factOf(named, Moment::factProjects).detail, "90 of 151 sessions in atlas");
  EXPECT_EQ(named->milestones.size(), 7u);

  const auto hidden = RevealFacts::build(*history);
  EXPECT_EQ(factOf(hidden, Moment::factEras).headline, "One project held Jan to Mar. Another held Apr to May.");
  QString told;
  for (const RevealFactLine& fact : hidden->facts) told += fact.headline + fact.detail;
  for (const RevealMilestone& milestone : hidden->milestones) told += milestone.label;
  EXPECT_FALSE(told.contains("atlas") || told.contains("beacon")) << told;
}

TEST(RevealFacts, GiveAnEraAcrossANewYearItsYears) {
  const auto history = historyOf(daily({2025, 1, 1}, {2026, 5, 31}, [](SessionSketch& sketch, Date day) {
    sketch.project = day < Date(2026, 3, 1) ? "atlas" : "beacon";
  }));
  EXPECT_EQ(factOf(RevealFacts::build(*history), Moment::factEras).headline,
            "One project held Jan 2025 to Feb 2026. Another held Mar to May.");
}

TEST(RevealFacts, TellAClimbOfWholeWeeks) {
  const auto history = historyOf(daily({2026, 6, 1}, {2026, 6, 25}, [](SessionSketch& sketch, Date day) {
    if (day.day() >= 8 && day.day() <= 14)
      sketch = {.start = day.at(day.day() == 8 ? 20 : 12), .minutes = 10, .prompts = 3};
    if (day.day() >= 15) sketch = {.start = day.at(20), .minutes = 120, .prompts = 80};
  }));
  const RevealFactLine fact = factOf(RevealFacts::build(*history), Moment::factWeeksClimb);
  EXPECT_EQ(fact.headline,
            "A dip, then a climb. The last whole week had twice the work of the first and four times the quietest.");
  EXPECT_EQ(fact.note,
            "More late nights and longer days came with the climb. Seven of the window's eight late nights fell in its "
            "heaviest week.");
  EXPECT_EQ(std::get<ClimbFigure>(fact.figure).partialNote,
            "Four days in. The three days to 28 Jun say whether that was a sprint or a new level.");
}

TEST(RevealFacts, ClaimAHeaviestWeekdayOnlyAcrossThreeMonths) {
  const auto heavyTuesdays = [](Date last) {
    const auto history = historyOf(daily({2026, 3, 1}, last, [](SessionSketch& sketch, Date day) {
      sketch.prompts = (day.weekday() == 2 ? 40 : 10) + day.day() % 3;
    }));
    return factOf(RevealFacts::build(*history), Moment::factWeekdayShape).headline;
  };
  EXPECT_EQ(heavyTuesdays({2026, 6, 1}), "Tuesdays are your heaviest day, across the three months Claude Code covers.");
  EXPECT_EQ(heavyTuesdays({2026, 5, 31}), "(not told)");
}

TEST(RevealFacts, MarkOnlyTheLatestQuarterWhenMostDaysRanLate) {
  // Each day from the third has an evening session too, and a growing share of its prompts.
  auto sessions = daily({2026, 6, 1}, {2026, 6, 20});
  for (int i = 2; i < 20; ++i)
    sessions.push_back(sessionOf({.start = Date(2026, 6, 1 + i).at(19, 30), .prompts = i / 2}));
  sortBy(sessions, &HistoricalSession::at);
  const RevealFactLine fact = factOf(RevealFacts::build(*historyOf(sessions)), Moment::factDaysPlaced);
  EXPECT_TRUE(fact.detail.endsWith("Amber is the 6 days with most of the day past 7 pm, of the 18 that ran past it."))
      << fact.detail;
}

TEST(RevealFacts, GiveASettledFirstPromptOneTimeWhenItsHalfBeganInOneMinute) {
  std::vector<HistoricalSession> sessions;
  for (Date day(2026, 6, 1); day <= Date(2026, 6, 28); ++day) sessions.push_back(sessionOf({.start = day.at(9)}));
  EXPECT_EQ(factOf(RevealFacts::build(*historyOf(sessions)), Moment::factDaysPlaced).note,
            "Your first prompt landed at 09:00 on at least half of them — settled, and at neither end of the clock. "
            "The sleep side arrives when you pair a phone.");
}

TEST(RevealFacts, SayPastSevenPmOnlyOfWhatRanPastIt) {
  // Noon every day for four weeks: the weekends count as after hours, but nothing ran past 7 pm.
  std::vector<HistoricalSession> sessions;
  for (Date day(2026, 6, 1); day <= Date(2026, 6, 28); ++day) sessions.push_back(sessionOf({.start = day.at(12)}));
  ASSERT_GT(countWhere(sessions, [](const HistoricalSession& session) { return session.afterHoursPrompts > 0; }), 0);
  const auto noon = RevealFacts::build(*historyOf(sessions));
  EXPECT_EQ(factOf(noon, Moment::factAfterHours).headline, "(not told)");
  const DaysPlacedFigure placed = std::get<DaysPlacedFigure>(factOf(noon, Moment::factDaysPlaced).figure);
  EXPECT_EQ(countWhere(placed.cells, &PlacedDay::late), 0);

  // Every fourth day at 19:30 instead, two of them at a weekend.
  for (std::size_t i = 0; i < sessions.size(); i += 4) {
    sessions[i] = sessionOf({.start = sessions[i].startedAt->localDate().at(19, 30)});
  }
  const auto evenings = RevealFacts::build(*historyOf(sessions));
  EXPECT_EQ(
      countWhere(std::get<DaysPlacedFigure>(factOf(evenings, Moment::factDaysPlaced).figure).cells, &PlacedDay::late),
      7);
  const RevealFactLine late = factOf(evenings, Moment::factAfterHours);
  EXPECT_EQ(late.headline, "One session in every four ran past 7 pm.");
  EXPECT_EQ(late.detail, "7 of 28 sessions · 65 prompts after hours");
  EXPECT_EQ(late.method, "AFTER-HOURS = PAST 7 PM, LOCAL TIME");
}

TEST(RevealMilestones, FillTheArcWithWhatLiesFurthestApart) {
  const auto arc = chooseMilestones({{2025, 1, 10}, {2025, 12, 20}},
                                    {{{2025, 1, 11}, "Codex appears", RevealMilestoneKind::storeArrival}});
  EXPECT_THAT(mapped(arc, [](const RevealMilestone& milestone) { return milestone.date.month(); }),
              ElementsAre(1, 1, 3, 4, 7, 9, 12));
}

TEST(FactWording, RoundsAsPeopleDo) {
  for (const auto& [minutes, text] : {std::pair{95, "2"}, {1250, "20"}, {7000, "120"}})
    EXPECT_EQ(hoursPhrase(minutes), text);
  for (const auto& [minutes, text] : {std::pair{61, "one hour"}, {125, "over two hours"}})
    EXPECT_EQ(stretchPhrase(minutes), text);
  for (const auto& [share, text] : {std::pair{0.56, "More than half the sessions"},
                                    {0.55, "About one session in every two"},
                                    {0.26, "One session in every four"}}) {
    EXPECT_EQ(fractionPhrase(share), text);
  }
  EXPECT_EQ(recordSpanCaption({{2024, 12, 31}, {2025, 1, 2}}), "31 Dec 2024 – 2 Jan 2025 · 3 days of the record");
}

TEST(Crossings, NeedAWideGapAndClaimNoCause) {
  const auto compare = [](int with, int without, std::size_t crossing = 0) {
    std::vector<CrossingDay> days;
    for (int i = 0; i < 10; ++i) {
      days.push_back({Date(2026, 6, 1 + i), 100, i < 5 ? 3 : 1, i < 5 ? with : without, i < 5 ? with : without,
                      i < 5 ? 600 : 545});
    }
    return compareCrossing(crossingCatalogue()[crossing], days);
  };
  EXPECT_FALSE(compare(8, 5));
  EXPECT_FALSE(compare(40, 32));
  EXPECT_FALSE(compare(12, 6, 1));
  for (const auto& [with, without, words] : {std::tuple{12, 6, "twice as often."},
                                             {6, 12, "half as often."},
                                             {18, 6, "three times as often."},
                                             {12, 0, "where the other days held none."},
                                             {0, 12, "less often."}}) {
    EXPECT_EQ(compare(with, without)->headline,
              QString("On the 5 days you touched 3 or more projects, you re-prompted inside a minute ") + words);
  }
  EXPECT_EQ(compare(12, 5, 2)->detail,
            "5 days, started later than 09:05: 12 after-hours prompts per 100 prompts · the other 5 days: 5.0");

  const auto days =
      buildCrossingDays(std::vector{sessionOf({.start = "2026-06-01T23:30"_at, .minutes = 60, .prompts = 6})});
  EXPECT_THAT(mapped(days, &CrossingDay::afterHoursPrompts), ElementsAre(std::nullopt, 6));
  EXPECT_THAT(mapped(days, &CrossingDay::firstStartMinute), ElementsAre(23 * 60 + 30, std::nullopt));
}

}  // namespace
}  // namespace tavi
