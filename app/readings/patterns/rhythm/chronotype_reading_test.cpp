#include "app/import/testing/history_builder.h"
#include "app/readings/patterns/rhythm/aim_measures.h"
#include "app/readings/patterns/rhythm/kept_bird.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using enum ChronotypeBird;
using testing::ElementsAre;

// An hour's session at each of the hours, every day from Monday 1 June 2026.
std::shared_ptr<const ImportedHistory> daily(int days, const std::function<std::vector<int>(int day)>& hoursOn) {
  std::vector<HistoricalSession> sessions;
  for (int day = 0; day < days; ++day) {
    for (const int hour : hoursOn(day)) {
      sessions.push_back(sessionOf({.start = Date(2026, 6, 1 + day).at(hour), .minutes = 60}));
      sessions.back().afterHoursPrompts = hour >= 19 ? 5 : 0;
    }
  }
  return historyOf(sessions);
}

ChronotypeReading readingOf(SessionSketch sketch) { return readChronotype(*historyOf({sessionOf(sketch)})).value(); }

TEST(Chronotype, SpreadsASessionOverItsHours) {
  EXPECT_DOUBLE_EQ(readingOf({.start = "2026-06-01T08:50"_at, .minutes = 90, .prompts = 9}).morningShare, 7.0 / 9);
  EXPECT_DOUBLE_EQ(readingOf({.start = "2026-06-01T08:59:30"_at, .minutes = 60}).centroidHour, 9.5);
  EXPECT_DOUBLE_EQ(readingOf({.start = "2026-06-01T08:59:30"_at, .minutes = 1}).morningShare, 1);

  const ScopedTimeZone berlin("Europe/Berlin");
  EXPECT_DOUBLE_EQ(readingOf({.start = "2026-10-25T01:00"_at, .minutes = 300}).centroidHour,
                   (1.5 + 2.5 + 2.5 + 3.5 + 4.5) / 5);
}

TEST(Chronotype, NamesTheBirdByRuleAndElseByDayCounts) {
  const struct {
    std::vector<int> hours;
    ChronotypeBird bird;
    bool viaFallback;
    bool split;
  } cases[] = {{{6, 14}, lark, false, false},
               {{9, 15}, hummingbird, false, false},
               {{14, 20}, owl, false, false},
               {{6, 22}, nightjar, false, false},
               {{6, 14, 22}, lark, true, true}};
  for (const auto& each : cases) {
    const auto declared = buildRevealBird(*daily(14, [&](int) { return each.hours; })).value();
    EXPECT_EQ(std::tuple(declared.bird, declared.viaFallback, declared.split),
              std::tuple(each.bird, each.viaFallback, each.split));
  }
  EXPECT_FALSE(buildRevealBird(*daily(13, [](int) { return std::vector{6}; })));

  const ChronotypeReading tied{.daysWithFirstPrompt = 14,
                               .medianFirstPrompt = 8,
                               .earlyDays = 6,
                               .midDays = 6,
                               .lateDays = 2,
                               .latestBird = owl};
  const ChronotypeReading lately[] = {{.lateDays = 2}, {.earlyDays = 1, .midDays = 2}};
  EXPECT_EQ(ChronotypeDeclaration::fromReading(tied, lately, {}, {})->bird, hummingbird);
  EXPECT_EQ(ChronotypeDeclaration::fromReading(tied, {}, {}, {})->bird, lark);
}

TEST(Aims, AreOfferedByHowMuchTheirRecentWeeksMoved) {
  const auto history = daily(52, [](int day) { return day < 42 ? std::vector{8, 20} : std::vector{10}; });
  const auto chronotype = readChronotype(*history);
  EXPECT_THAT(mapped(measureCommittedChange(*history, chronotype), &AimCandidate::evidence),
              ElementsAre("After hours, the last six weeks: 50%, 50%, 50%, 50%, 0%, 0% of prompts",
                          "First prompt, the last six weeks: 08:00, 08:00, 08:00, 08:00, 10:00, 10:00"));
  EXPECT_EQ(listedWeeksCaption(*aimReadoutFor(*history, CommittedChangeKind::fewerProjects, {})->series),
            "the last six weeks, listed");
  EXPECT_FALSE(aimReadoutFor(*history, CommittedChangeKind::startEarlier, {}));
  EXPECT_FALSE(
      aimReadoutFor(*daily(9, [](int) { return std::vector{9}; }), CommittedChangeKind::stopEarlier, {})->series);
}

TEST(Aims, AreSeededWithTheirRemedysBaseline) {
  DayLedgerEntry day;
  day.prompts = 40;
  day.eveningPrompts = 10;
  const auto commit = [&](CommittedChangeKind kind) {
    return newCommittedAim(kind, "2026-06-03T10:00"_at, {&day, 1}, "last week");
  };
  const CommittedAim aim = commit(CommittedChangeKind::stopEarlier);
  EXPECT_EQ(aim.returnDate, "2026-06-08"_at);
  EXPECT_EQ(aim.seededMove, (CommittedChangeRecord{"close-the-loop-by-eight", aim.kind, "2026-06-01",
                                                   WorkTargetMetric::eveningSharePercent, 25, "last week", 1}));
  EXPECT_FALSE(commit(CommittedChangeKind::startEarlier).seededMove);
  EXPECT_FALSE(commit(CommittedChangeKind::fewerProjects).seededMove);
}

TEST(KeptBird, WaitsThirtyDaysAndThenOffersTheNewerBird) {
  const ChronotypeLabel label{.bird = lark, .answer = ChronotypeAnswer::later, .keptAt = "2026-06-03T10:00"_at};
  const auto history = daily(36, [](int day) { return std::vector{day < 5 ? 6 : 11}; });
  EXPECT_EQ(birdReadBackDate({.keptAt = "2026-06-06"_at}), Date(2026, 7, 6));

  const KeptBirdReading waiting =
      readKeptBird(label, *history, "2026-06-07T20:00"_at, CommittedAim{.returnDate = "2026-06-08"_at});
  EXPECT_EQ(waiting.header, "The bird you kept · 9 May to 6 Jul");
  EXPECT_EQ(waiting.name, "Lark by circumstance, kept 3 June");
  EXPECT_THAT(waiting.notes, ElementsAre("Since you kept it, 2 of 4 days started before half seven.",
                                         "Your aim, start earlier, is read Monday 8 June."));
  EXPECT_THAT(mapped(waiting.marks, &KeptBirdMark::label), ElementsAre("Kept", "Today", "Aim read", "Back"));

  const KeptBirdReading back = readKeptBird(label, *history, "2026-07-06T20:00"_at);
  EXPECT_EQ(back.sentence, "The days since: 31 of 33 started after ten, the most of any band.");
  EXPECT_THAT(mapped(back.offers, &KeptBirdOffer::action), ElementsAre("Keep Lark", "Owl now"));
  EXPECT_EQ(back.offers[0].label.daysMatchingBird, 2);
}

}  // namespace
}  // namespace tavi
