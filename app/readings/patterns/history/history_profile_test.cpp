#include "app/readings/patterns/history/history_profile.h"

#include "app/import/testing/history_builder.h"
#include "app/readings/patterns/history/demand_explanations.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::ElementsAre;

// Every day from 20 March 2026, one session in a project of its own at each of the hours.
std::shared_ptr<const ImportedHistory> daily(int days, std::vector<int> hours) {
  std::vector<HistoricalSession> sessions;
  for (int day = 0; day < days; ++day) {
    for (const int hour : hours) {
      sessions.push_back(sessionOf({.start = Date(2026, 3, 20 + day).at(hour), .project = QString::number(hour)}));
      sessions.back().afterHoursPrompts = hour >= 19;
    }
  }
  return historyOf(sessions);
}

TEST(HistoryProfile, ProposesAnswersFromTheRecord) {
  const ScopedTimeZone berlin("Europe/Berlin");
  EXPECT_FALSE(buildHistoryProfileSummary(*daily(6, {9, 10, 11, 12})).intentionFinding);

  const HistoryProfileSummary late = buildHistoryProfileSummary(*daily(14, {9, 20}));
  EXPECT_THAT(mapped(late.derailerFindings, &DerailerFinding::text),
              ElementsAre("You touched 2 repos in 14 active days. That is 2.0 different projects on a typical day.",
                          "14 of all 28 imported sessions ran past 7pm."));
  EXPECT_EQ(late.protectionFinding->text, "14 active days out of 14, and 50% of all imported sessions ran past 7pm.");
  EXPECT_EQ(late.intentionFinding->subject, TaviIntention::recoverBetween);

  const HistoryProfileSummary scattered = buildHistoryProfileSummary(*daily(14, {10, 14, 16}));
  EXPECT_EQ(scattered.protectionFinding->text,
            "Your work concentrates between 8:00 and 11:00. Present on 14 of 14 active days. Your 9:00–12:00 window "
            "held work on 10 of 10 weekdays.");
  EXPECT_EQ(scattered.intentionFinding->subject, TaviIntention::reduceFragmentation);
  EXPECT_EQ(buildHistoryProfileSummary(*daily(7, {13, 14, 15})).protectionFinding->subject,
            ProtectionTarget::deepCodingBlocks);
}

TEST(DemandExplanations, PutTheStrongestEvidenceFirstAndNameWhatIsUnseen) {
  const Date today(2026, 4, 2);
  const CalendarDayShape todayCalendar{{{today.at(8, 30), today.at(9, 30)}, {today.at(12), today.at(13)}}, true};
  HourlyFriction friction{.days = 7};
  friction.hours[9] = {.watched = 10, .counted = 10, .retryStorms = 4};
  const auto explain = [&](int days, CalendarDayShape month, ProtectionTarget target) {
    return buildDemandExplanations(
        buildDemandExplanationInput(friction, *daily(days, {9, 20}), today.at(23), month, target, todayCalendar));
  };

  const DemandExplanations thin = explain(6, {}, ProtectionTarget::morningFocus);
  EXPECT_EQ(thin, (DemandExplanations{.blockOverlap = BlockOverlap{{today.at(9), today.at(12)}, 1, 30}}));
  EXPECT_EQ(explain(14, {}, ProtectionTarget::morningFocus).unobserved.front().first, TaviDerailer::tooManyMeetings);

  CalendarDayShape month{.available = true};
  for (Date day = today.plusDays(-13); day <= today; ++day) month.blocks.push_back({day.at(13), day.at(15, 30)});
  const DemandExplanations full = explain(14, month, ProtectionTarget::calmUnderPressure);
  EXPECT_FALSE(full.blockOverlap);
  EXPECT_THAT(mapped(full.findings, &DerailerFinding::text),
              ElementsAre("4 retry storms across 10 watched hours: the same error retried on consecutive attempts.",
                          "2.0 different projects on a typical day, across 14 days of the past 30.",
                          "14 of the 28 counted sessions of the past 30 days ran after hours: past 7pm or before 7am.",
                          "150 committed minutes on a typical weekday, across 10 weekdays with meetings."));
}

// The import counts a weekend noon as after hours; what ran past 7 pm is read from the clock.
TEST(HistoryProfile, CountWhatRanPast7pmByTheClock) {
  const ScopedTimeZone berlin("Europe/Berlin");
  const Date first(2026, 3, 20);  // A Friday: the fortnight holds two weekends.
  std::vector<HistoricalSession> sessions;
  for (Date day = first; day < first.plusDays(14); ++day) {
    sessions.push_back(sessionOf({.start = day.at(12), .project = "noon"}));
    sessions.push_back(sessionOf({.start = day.at(19, 30), .project = "evening"}));
  }
  const auto history = historyOf(sessions);
  EXPECT_EQ(countWhere(history->sessions(), [](const auto& session) { return session.afterHoursPrompts > 0; }), 18);

  EXPECT_THAT(mapped(buildHistoryProfileSummary(*history).derailerFindings, &DerailerFinding::text),
              testing::Contains("14 of all 28 imported sessions ran past 7pm."));
  const Date last = first.plusDays(13);
  const DemandExplanations explained = buildDemandExplanations(
      buildDemandExplanationInput({}, *history, last.at(23), {}, ProtectionTarget::morningFocus, {}));
  EXPECT_THAT(
      mapped(explained.findings, &DerailerFinding::text),
      testing::Contains("14 of the 28 counted sessions of the past 30 days ran after hours: past 7pm or before 7am."));
}

}  // namespace
}  // namespace tavi
