#include "app/import/session_figures.h"

#include <random>

#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(SessionFigures, ABucketHoldsItsUpperBound) {
  const std::pair<std::optional<Duration>, const char*> cases[] = {
      {std::nullopt, "unknown"}, {-1s, "unknown"},  {0s, "0-1m"},      {60s + 999us, "0-1m"}, {60'001ms, "1-5m"},
      {10min, "5-10m"},          {30min, "10-30m"}, {60min, "30-60m"}, {60min + 1ms, "60m+"}};
  for (const auto& [span, bucket] : cases) EXPECT_EQ(durationBucket(span), bucket);
}

TEST(SessionFigures, AfterHoursFollowsTheLocalClock) {
  const ScopedTimeZone zone("Asia/Tokyo");
  for (const auto& [time, expected] : {std::pair{"2025-03-08T11:00"_at, true},
                                       {"2025-03-03T08:59"_at, true},
                                       {"2025-03-03T00:00Z"_at, false},
                                       {"2025-03-07T16:59"_at, false},
                                       {"2025-03-07T17:00"_at, true}}) {
    EXPECT_EQ(isAfterHours(time), expected) << time.toIso();
  }
}

TEST(SessionFigures, ARepromptComesInLessThanAMinute) {
  const DateTime start = "2025-03-03T10:00"_at;
  EXPECT_EQ(countRepromptsWithin60s({start + 119'999ms, start, start + 59'999ms, start}), 2);
}

// The definition, one step at a time: a step is hands-on when it leads to a prompt through marks of nobody's.
ActiveSplit splitStepByStep(const std::vector<ActivityMark>& marks) {
  ActiveSplit split;
  bool leadsToPrompt = false;
  for (std::size_t i = marks.size() - 1; i > 0; --i) {
    const Duration step = milliseconds(marks[i].millisecond - marks[i - 1].millisecond);
    leadsToPrompt = step <= 5min && (marks[i].prompt || (leadsToPrompt && !marks[i].agent));
    if (step <= 5min) (leadsToPrompt ? split.handsOn : split.supervising) += step;
  }
  return split;
}

TEST(SessionFigures, JoinedSpansAddUpAsSingleStepsDo) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::vector<ActivityMark> marks{{}};
    while (marks.size() < 12) {
      const std::int64_t step = std::array{1, 60'000, 300'000, 300'001}[random() % 4];
      marks.push_back({marks.back().millisecond + step, random() % 4 == 0, random() % 3 == 0});
    }
    const ActiveSplit expected = splitStepByStep(marks);
    std::ranges::shuffle(marks, random);
    const ActiveSplit actual = activeSplit(buildActiveSpans(marks));
    ASSERT_EQ(actual.handsOn, expected.handsOn);
    ASSERT_EQ(actual.supervising, expected.supervising);
  }
}

// Marks come in order, in a few stretches each in order (a sub-agent's after the main thread's), or in none.
TEST(SessionFigures, SpansDoNotDependOnTheOrderOfTheMarks) {
  std::mt19937 random(11);
  std::vector<ActivityMark> inOrder{{}};
  while (inOrder.size() < 200) {
    const std::int64_t step = std::array{0, 1, 60'000, 300'000, 300'001}[random() % 5];
    inOrder.push_back({inOrder.back().millisecond + step, random() % 4 == 0, random() % 3 == 0});
  }
  const ActiveSpans expected = buildActiveSpans(inOrder);
  ASSERT_GT(expected.size(), 5U);

  const auto inStretches = [&](std::size_t count) {
    std::vector<std::vector<ActivityMark>> stretches(count);
    for (const ActivityMark& mark : inOrder) stretches[random() % count].push_back(mark);
    std::vector<ActivityMark> marks;
    for (const auto& stretch : stretches) marks.insert(marks.end(), stretch.begin(), stretch.end());
    return marks;
  };
  std::vector<ActivityMark> reversed(inOrder.rbegin(), inOrder.rend());
  std::vector<ActivityMark> shuffled = inOrder;
  std::ranges::shuffle(shuffled, random);
  for (const auto& marks : {inStretches(2), inStretches(3), inStretches(17), inStretches(40), reversed, shuffled}) {
    EXPECT_EQ(buildActiveSpans(marks), expected);
  }
}

TEST(SessionFigures, DaysShowOnlyWhatTheStoreRecords) {
  const DateTime late = "2025-03-03T23:58"_at;
  const ActiveSpans spans{{late, late + 5min, false}};
  const Moments failures{late + 34h, late + 34h + 10min, late + 40h};
  EXPECT_EQ(Json(buildSessionDays({.prompts = {&late, 1}})), R"([{"day": "2025-03-03", "prompts": 1}])"_json);
  EXPECT_EQ(Json(buildSessionDays({.spans = &spans, .failures = failures})), R"([
      {"day": "2025-03-03", "prompts": 0, "activeMinutes": 2, "handsOnMinutes": 0, "agentSupervisingMinutes": 2},
      {"day": "2025-03-04", "prompts": 0, "activeMinutes": 3, "handsOnMinutes": 0, "agentSupervisingMinutes": 3},
      {"day": "2025-03-05", "prompts": 0, "activeMinutes": 0, "handsOnMinutes": 0, "agentSupervisingMinutes": 0,
       "failureHours": {"9": 1, "10": 1, "15": 1}}])"_json);
}

}  // namespace
}  // namespace tavi
