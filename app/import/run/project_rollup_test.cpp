#include "app/import/run/project_rollup.h"

#include "base/testing/testing.h"

namespace tavi {
namespace {

// A session of `length` active minutes from an hour of 2025-03-04.
ProjectRollupInput sessionOf(const QString& label, int hour, int length) {
  const DateTime start = DateTime::utc(2025, 3, 4, hour);
  return {.label = label, .promptCount = 1, .promptTimes = {start}, .spans = {{start, start + minutes(length), true}}};
}

std::pair<Json, JsonArray> figuresOf(const std::vector<std::pair<QString, ProjectRollupInput>>& sessions) {
  CrossStoreActivity activity;
  for (const auto& [store, session] : sessions) activity.record(store, {session});
  return activity.interleaveAndProjects();
}

// The figures that the jobs worked out are those worked out at once; after one more session they are no longer used.
TEST(CrossStoreActivity, TakesTheFiguresItsJobsWorkedOutUntilMoreIsRecorded) {
  const std::vector<std::pair<QString, ProjectRollupInput>> sessions{{"codex", sessionOf("a", 9, 30)},
                                                                     {"claude_code", sessionOf("a", 9, 50)},
                                                                     {"claude_code", sessionOf("b", 14, 20)}};
  const auto atOnce = figuresOf(sessions);
  EXPECT_EQ(atOnce.second.size(), 2U);

  CrossStoreActivity activity;
  EXPECT_TRUE(activity.jobsToWorkOut().empty());
  for (const auto& [store, session] : std::span(sessions).first(2)) activity.record(store, {session});
  for (const auto& job : activity.jobsToWorkOut()) job();
  EXPECT_EQ(activity.interleaveAndProjects(), figuresOf({sessions[0], sessions[1]}));

  for (const auto& job : activity.jobsToWorkOut()) job();
  activity.record(sessions[2].first, {sessions[2].second});
  EXPECT_EQ(activity.interleaveAndProjects(), atOnce);
}

// Cleared, it holds nothing: what is recorded next has its figures alone.
// Cleared here or on a context's threads, also of a run asked to stop, which still frees what it held.
TEST(CrossStoreActivity, HoldsNothingOnceCleared) {
  std::stop_source stopped;
  stopped.request_stop();
  const ReadContext threads({.threads = 4});
  const ReadContext stopping({.threads = 4}, {}, stopped.get_token());
  for (const ReadContext* context : {static_cast<const ReadContext*>(nullptr), &threads, &stopping}) {
    CrossStoreActivity activity;
    std::vector<ProjectRollupInput> many;
    // Made on lanes of more threads than clear them.
    for (int minute = 0; minute < 300; ++minute) {
      many.push_back(sessionOf("a", 9, minute % 60));
      many.back().lane = std::size_t(minute % 7);
    }
    activity.record("codex", std::move(many));
    activity.record("claude_code", {sessionOf("a", 9, 50)});
    for (const auto& job : activity.jobsToWorkOut()) job();
    EXPECT_NO_THROW(activity.clear(context));
    EXPECT_TRUE(activity.stores().empty());
    EXPECT_TRUE(activity.jobsToWorkOut().empty());
    activity.record("claude_code", {sessionOf("b", 14, 20)});
    EXPECT_EQ(activity.interleaveAndProjects(), figuresOf({{"claude_code", sessionOf("b", 14, 20)}}));
  }
}

// The interleave is that of all the sessions at once, whether it is merged in one part, in many on several threads,
// or has no part at all.
TEST(StoreRollup, JoinsTheInterleaveOfAllItsParts) {
  const ReadContext context({.threads = 4});
  std::vector<ProjectRollupInput> many;
  for (int day = 0; day < 5000; ++day) {
    ProjectRollupInput session = sessionOf(day % 3 == 0 ? "a" : "b", 9 + day % 12, 20 + day % 40);
    const Duration later = hours(24 * (day / 4));
    for (ActiveSpan& span : session.spans) span = {span.start + later, span.end + later, day % 2 == 0};
    session.promptTimes = {session.spans.front().start + minutes(day % 20)};
    many.push_back(session);
  }
  for (const auto& sessions : {std::vector<ProjectRollupInput>(), std::vector{sessionOf("a", 9, 30)}, many}) {
    EXPECT_EQ(rollUpStore(sessions).interleave, interleaveOfSessions(sessions)) << sessions.size();
    EXPECT_EQ(rollUpStore(sessions, &context).interleave, interleaveOfSessions(sessions)) << sessions.size();
  }
}

}  // namespace
}  // namespace tavi
