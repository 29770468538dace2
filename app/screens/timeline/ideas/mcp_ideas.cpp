#include "app/screens/timeline/ideas/mcp_ideas.h"

#include <vector>

namespace tavi {

std::span<const McpIdea> timelineMcpIdeas() {
  static const std::vector<McpIdea> ideas{
      {.id = "walk_a_day",
       .title = "Walk me through a day",
       .prompt = "Using Korvia Tavi, walk me through [a day]: when I started and stopped, which sessions ran at the "
                 "same time, and how I checked in. Keep it to what happened.",
       .tools = {"get_work_sessions", "get_work_days", "get_recent_checkins"}},
      {.id = "week_vs_last",
       .title = "This week against last",
       .prompt = "Using Korvia Tavi, put this week and last week side by side, day by day: sessions, prompts, active "
                 "minutes and the most I had running at once. Just the two weeks, no verdict.",
       .tools = {"get_work_days"}},
      {.id = "tokens_by_model",
       .title = "Where the tokens went",
       .prompt = "Using Korvia Tavi, show where my tokens went this week, by project and by model: what the models "
                 "wrote, what they took in new, and what they read again from cache, kept separate. No prices.",
       .tools = {"get_work_sessions"}},
      {.id = "longest_days",
       .title = "My longest days",
       .prompt = "Using Korvia Tavi, find my five longest days this month by active minutes, and show what the day "
                 "after each one looked like.",
       .tools = {"get_work_days"}},
      {.id = "late_finishes",
       .title = "Late finishes",
       .prompt = "Using Korvia Tavi, find the days this month I was still working after 8pm, and what time I started "
                 "the next morning.",
       .tools = {"get_work_days"}},
      {.id = "checkins_beside_days",
       .title = "My check-ins beside my days",
       .prompt = "Using Korvia Tavi, list my check-ins this month, and next to each one what that day held: sessions, "
                 "prompts and active minutes. Side by side, no score.",
       .tools = {"get_recent_checkins", "get_work_days"}},
      {.id = "good_days_then",
       .title = "My good days, and the day after",
       .prompt = "Using Korvia Tavi, find the days I checked in feeling good this month. Next to each, put the work "
                 "counters for that day and the next. Don't tell me which kind of day to repeat. Just lay them out.",
       .tools = {"get_recent_checkins", "get_demand_summary"},
       .kind = McpIdeaKind::leftOut,
       .note = "We looked for a kind of day worth repeating in our own data and didn't find one."},
      {.id = "agents_next_day",
       .title = "Do more agents make tomorrow heavier?",
       .prompt = "Using Korvia Tavi, list each day with the most agents I had running at once, and next to it how the "
                 "following day went: prompts, minutes, failures and stopped runs. Tavi checked this on its own data "
                 "and found no link, so tell me plainly if mine shows none either.",
       .tools = {"get_work_days"},
       .kind = McpIdeaKind::leftOut,
       .note = "We checked our own history three ways and found no link."},
      {.id = "helpers_vs_single",
       .title = "Helper agents, or one long session?",
       .prompt = "Using Korvia Tavi, compare my sessions that used helper agents with the ones that didn't, at the "
                 "same length. Show compactions, failures and stopped runs side by side. When Tavi tried this, the gap "
                 "went away once length was matched, so say so if that happens with mine.",
       .tools = {"get_work_sessions"},
       .kind = McpIdeaKind::leftOut,
       .note = "Once we compared sessions of the same length, the difference mostly went away."},
      {.id = "model_vs_shape",
       .title = "Does the model change how a session goes?",
       .prompt = "Using Korvia Tavi, group my sessions by model and show how long they ran, how many prompts they took "
                 "and how often they compacted. Tavi's own test found the model explained little, so show me the table "
                 "and don't pick a winner.",
       .tools = {"get_work_sessions"},
       .kind = McpIdeaKind::leftOut,
       .note = "In our own data the model made little difference to how a session ran."},
      {.id = "failures_by_hour",
       .title = "Do my agents fail more late at night?",
       .prompt = "Using Korvia Tavi, show tool failures as a share of tool calls for each hour of the day over the "
                 "last three months. On Tavi's own data it was flat, so tell me if mine is flat too.",
       .tools = {"get_work_days"},
       .kind = McpIdeaKind::leftOut,
       .note = "Ours failed at about the same rate in every hour of the day."},
      {.id = "failures_near_compaction",
       .title = "Do things break after a compaction?",
       .prompt = "Using Korvia Tavi, compare the failure rate in hours with a compaction against every other hour. On "
                 "Tavi's own data it was a little lower around compactions, so don't assume mine is higher.",
       .tools = {"get_work_days"},
       .kind = McpIdeaKind::leftOut,
       .note = "Ours failed slightly less often around a compaction, not more."},
  };
  return ideas;
}

}  // namespace tavi
