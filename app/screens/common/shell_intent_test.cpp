#include "app/screens/common/shell_intent.h"

#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(ShellIntentPrompts, AreWrittenFromTheReadingsOwnData) {
  const WeekIntent week{{.headline = "A steady week",
                         .observations = {"One.", "Two.", "Three.", "Four.", "Five."},
                         .recommendation = "Keep mornings clear.",
                         .checkInCount = 4}};
  EXPECT_EQ(promptText(week),
            "Tavi looked back at my week and said: \"A steady week\". It noticed: One. Two. Three. It suggested: Keep "
            "mornings clear. Does that sound right to you? Ask me one question at a time, and tell me if it's "
            "guessing more than it lets on.");
  EXPECT_TRUE(promptText(DayIntent{}).contains("for the next few days. Keep it small enough"));
  EXPECT_TRUE(promptText(DayIntent{.currentPlan = "Walk", .watched = {"Sleep", "Focus"}})
                  .contains(" Tavi's been keeping an eye on sleep, focus for me, so start from there. If my new plan"));

  const QString guess = promptText(ReadingIntent{.low = 41.5, .high = 58.4, .verdict = TlxAuditVerdict::wayOff});
  EXPECT_TRUE(
      guess.startsWith(u"Before this week started, Tavi guessed it would ask 42\u201358 of me. I just told it "
                       u"that guess was \"Way off\". That was about the guess."));
  EXPECT_TRUE(promptText(ReadingIntent{.actual = 61.5}).contains("The week actually read 62. That was"));

  const QString passed = promptText(PushReviewIntent{.title = "Launch", .due = Date(2025, 3, 3)});
  EXPECT_TRUE(passed.startsWith("I told Tavi I was working toward \"Launch\", done by 3/3. That's all Tavi knows"));
  EXPECT_TRUE(promptText(PushReviewIntent{.due = Date(2025, 3, 3), .daysPast = 2})
                  .contains("Tavi's log shows the work went on 2 days past that. "));

  const auto replayed = [](DateTime start, DateTime end) {
    return promptText(ReplayIntent{.start = start, .end = end}).section(" in Tavi.", 0, 0);
  };
  EXPECT_EQ(replayed(DateTime::local(2025, 3, 1, 9), DateTime::local(2025, 3, 1, 20)),
            "I just replayed my last 1 days");
  {
    const ScopedTimeZone zone("Europe/Berlin");  // The clocks go forward on 30 March.
    EXPECT_EQ(replayed(DateTime::local(2025, 3, 1, 0), DateTime::local(2025, 3, 31, 0)),
              "I just replayed my last 31 days");
    EXPECT_EQ(replayed(DateTime::local(2025, 3, 1, 23), DateTime::local(2025, 3, 2, 1)),
              "I just replayed my last 2 days");
  }
  EXPECT_TRUE(promptText(TodayIntent{.intention = "Ship it"}).contains("\nNothing was recorded on this Mac.\n"));
  EXPECT_TRUE(promptText(TodayIntent{.recorded = {{9, 5, "Review"}, {14, 30, "Tests"}}})
                  .contains("today:\n9:05 Review\n14:30 Tests\n\nAsk me"));
}

TEST(ShellIntentTexts, TodayTakesTheClosingDaysLinesAtTheirLocalTimes) {
  const ScopedTimeZone zone("Europe/Berlin");
  const DayWalkThrough day{"Ship it",
                           {{DateTime::utc(2025, 3, 5, 8, 5), "Review"}, {DateTime::local(2025, 3, 5, 14), "Tests"}}};
  EXPECT_EQ(TodayIntent::of(day), (TodayIntent{"Ship it", {{9, 5, "Review"}, {14, 0, "Tests"}}}));
}

TEST(ShellIntentTexts, LabelEachKind) {
  EXPECT_EQ(handOffTextsOf(DayIntent{}).label, "Set a plan");
  EXPECT_EQ(handOffTextsOf(DayIntent{.currentPlan = "Walk"}).label, "Change plan");
  EXPECT_EQ(handOffTextsOf(PatternIntent{"Mornings", "They go well."}).kindLabel, "Pattern");
  EXPECT_EQ(handOffTextsOf(YesterdayIntent{}).replies.size(), 3);
}

}  // namespace
}  // namespace tavi
