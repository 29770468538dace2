#include "app/model/day_records.h"

#include "app/model/declared_push.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

const Date kDay(2025, 3, 3);

Json with(const Json& row, const QString& key, const Json& value) { return JsonObject(row.members()).set(key, value); }

TEST(DayRecords, ReadBackWhatTheyWroteAndSkipBadRows) {
  const SessionIntention intention{kDay, " Ship it ", kDay.at(8)};
  EXPECT_EQ(intention.toJson()["date"], "2025-03-03T00:00:00.000");
  EXPECT_EQ(SessionIntention::fromJson(with(intention.toJson(), "roomFor", " ")), intention);
  EXPECT_FALSE(SessionIntention::fromJson(with(intention.toJson(), "declaredGoal", "   ")));

  const ShutdownRitual ritual{kDay, "", kDay.at(18)};
  EXPECT_EQ(ShutdownRitual::fromJson(ritual.toJson()), ritual);

  const WorkSelfReport report{kDay, 1, 5, kDay.at(18)};
  EXPECT_EQ(WorkSelfReport::fromJson(report.toJson()), report);
  for (const Json& rating : {Json(4.0), Json(6), Json(0)}) {
    EXPECT_FALSE(WorkSelfReport::fromJson(with(report.toJson(), "confidenceRating", rating)));
  }

  EXPECT_EQ(ImportWalkAnswer::fromJson(R"({"beat_id": "b", "day": "2025-03-03", "outcome": "No_Memory"})"_json),
            (ImportWalkAnswer{"b", kDay, ImportWalkOutcome::noMemory, kDay.midnight()}));
}

TEST(DayRecords, ALandingKeepsOnlyWhatItsAnswerAsksFor) {
  const auto read = [](const char* answer) {
    return DayLanding::fromJson(with(R"({"date": "2025-03-03", "answeredAt": "2025-03-03", "changedTo": " Docs ",
      "causes": ["other", "blocked", "blocked", "weather"]})"_json,
                                     "answer", answer));
  };
  const DateTime at = kDay.midnight();
  EXPECT_EQ(read("landed"), (DayLanding{kDay, DayLandingAnswer::landed, at}));
  EXPECT_EQ(read("partly"),
            (DayLanding{kDay, DayLandingAnswer::partly, at, {}, {TookItCause::blocked, TookItCause::other}}));
  EXPECT_EQ(read("changed"), (DayLanding{kDay, DayLandingAnswer::changed, at, "Docs"}));
  EXPECT_FALSE(read("Not_Today"));
}

TEST(DeclaredPush, CountsCalendarDaysAcrossAClockChange) {
  const ScopedTimeZone zone("Europe/Berlin");
  const Date today(2026, 3, 28);
  const DateTime now = today.at(23);
  EXPECT_FALSE(DeclaredPush::declare("2.0", today.plusDays(91), now));
  EXPECT_FALSE(DeclaredPush::declare("2.0", today.plusDays(-1), now));
  EXPECT_FALSE(DeclaredPush::declare("  ", today, now));

  DeclaredPush push = DeclaredPush::declare(" 2.0 ", today.plusDays(90), now).value();
  EXPECT_EQ(DeclaredPush::fromJson(push.toJson()), push);
  EXPECT_EQ(push.daysLeft(today), 90);
  push.expectedEnd = today;
  EXPECT_EQ(push.daysOverdue(today.plusDays(3)), 3);
  push.closedAt = now;
  EXPECT_EQ(push.daysOverdue(today.plusDays(3)), 0);
}

}  // namespace
}  // namespace tavi
