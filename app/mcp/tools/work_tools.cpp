#include <map>

#include "app/mcp/tools/mcp_tool_catalogue.h"
#include "app/mcp/tools/mcp_tool_schema.h"
#include "app/mcp/tools/reveal_read.h"
#include "app/mcp/tools/work_rows.h"
#include "app/metrics/history_index.h"
#include "app/state/history_state.h"
#include "app/state/state_areas.h"
#include "base/clock.h"
#include "base/lists.h"

namespace tavi {
namespace {

constexpr int kDefaultWindowDays = 90;
constexpr int kLongestWindowDays = 365;

constexpr char kSessionsBasis[] =
    "One row per imported session that ended in the window, newest first. A field missing from a row was not logged "
    "for that session. Tokens: written is output; takenInNew is input plus cache writes; reRead is cache reads, "
    "counted apart.";
constexpr char kDaysBasis[] =
    "One row per local day the imported history covers. A day with sessions: 0 had none. Minutes, prompts and hour "
    "counts are counted on the day they happened; tokens on the day a session ended. peakInFlight is the most sessions "
    "running at once in any 15-minute bin.";

// Whole local days, both included.
struct WorkWindowDays {
  Date from;
  Date to;

  bool contains(Date day) const { return from <= day && day <= to; }
};

WorkWindowDays windowOf(const McpDateRange& range, Date today) {
  const Date to = range.to ? range.to->localDate() : today;
  const Date from = range.from ? range.from->localDate() : to.plusDays(1 - kDefaultWindowDays);
  return {std::max(from, to.plusDays(1 - kLongestWindowDays)), to};
}

WorkWindowDays narrowedTo(const ImportedHistory& history, WorkWindowDays window) {
  if (const auto oldest = history.oldestWindowEdge()) window.from = std::max(window.from, oldest->localDate());
  if (const auto newest = history.newestWindowEdge()) window.to = std::min(window.to, newest->localDate());
  return window;
}

Result<void, McpToolError> requireLoaded(const ImportedHistory& history) {
  if (history.isLoaded()) return {};
  if (history.status() == HistoricalImportStatus::unreadable)
    return McpToolError{
        "The imported history on this Mac could not be read by this build, so there is no work history to serve."};
  return McpToolError{
      "No imported history on this Mac. Work history comes from the history the person imported from their coding "
      "tools; nothing has been imported here."};
}

// Those of the fields that none of the rows carries.
QStringList missingFrom(const JsonArray& rows, const QStringList& fields) {
  QStringList missing;
  for (const QString& field : fields)
    if (std::ranges::all_of(rows, [&](const Json& row) { return row[field].isAbsent(); })) missing.append(field);
  return missing;
}

JsonObject workEnvelope(const char* basis, DateTime now, WorkWindowDays window, const ThisProject& thisProject,
                        const QStringList& notCollected) {
  return {{"generatedAt", now},
          {"window", JsonObject{{"from", window.from}, {"to", window.to}}},
          {"basis", basis},
          {"thisProject", omitIfNull(thisProject.digest)},
          {"notCollected", thisProject.notCollected + notCollected}};
}

// The sessions that ended within two days of the window, in the history's order: those that ended on a day of it
// among them, since a clock set back over midnight can put a session's local end day before that of one that ended
// earlier. Each is then placed by its own end day.
std::span<const HistoricalSession> sessionsNear(const ImportedHistory& history, WorkWindowDays window) {
  constexpr int kDaysAClockMoves = 2;
  return HistoryIndex::of(history).sessionsBetween(window.from.plusDays(-kDaysAClockMoves),
                                                   window.to.plusDays(kDaysAClockMoves));
}

// Each day's sums take the day's entries in the history's order, as a pass over every session would.
std::map<Date, WorkDayTally> tallyDays(const ImportedHistory& history, WorkWindowDays window,
                                       const ProjectDigestOf& digestOf) {
  const HistoryIndex& index = HistoryIndex::of(history);
  std::map<Date, WorkDayTally> tallies;
  // Both come nearly always in order of their days.
  auto last = tallies.end();
  const auto tallyOf = [&](Date day) -> WorkDayTally& {
    if (last == tallies.end() || last->first != day) last = tallies.try_emplace(day).first;
    return last->second;
  };
  for (const SessionOnDay& entry : index.entriesBetween(window.from, window.to)) {
    tallyOf(entry.day).addDay({history, *entry.session, digestOf(entry.session->projectLabel)}, *entry.entry);
  }
  for (const HistoricalSession& session : sessionsNear(history, window)) {
    if (const Date ended = session.at.localDate();
        window.contains(ended) && (session.outputTokens || session.inputTokens))
      tallyOf(ended).addTokens(session);
  }
  return tallies;
}

}  // namespace

namespace {

using namespace mcp_tool_schema;

constexpr const char* kGetReveal =
    "The read the Reveal showed this person on day one, from their imported history: which days were heavy and which "
    "were light on the record's own scale, how the weeks climbed or fell, the hour band the record leans to, one "
    "crossing of two facts with the name the literature gives that shape, and the receipt. Counts and dates only; "
    "nothing the person wrote, and no label they kept (that is theirs and rides Starting model). Projects are opaque "
    "digests: pass your own working directory as cwd to find yours in projects, and never try to name the rest. Below "
    "the Reveal's floors this returns a refusal with the floors stated, never zeros. It describes the work, not the "
    "person, and names no cause: the crossing is a pairing, and the second fact is a fact, never what the first one "
    "means.";

constexpr const char* kGetWorkSessions =
    "One row per coding session from the history the person imported: start, end, tool, model, prompts, minutes, tool "
    "calls, helper-agent tool calls, stopped runs, failures, compactions and token counts. Projects are opaque "
    "digests: pass your own working directory as cwd and read thisProject to find yours, and never try to name the "
    "rest. A field missing from a row was not logged for that session, which is not zero; notCollected names what no "
    "session in the window logged. Tokens come without a price. Two things Tavi tested on its own history and found "
    "did not hold: sessions with helper agents looked different until sessions of the same length were compared, and "
    "then the gap was nearly gone; and the model explained little about how a session ran, short of a bar set before "
    "the test. If asked about either, compare at matched length, show the table, and say plainly when nothing lines "
    "up. Do not recommend a model or a number of helpers.";

constexpr const char* kGetWorkDays =
    "One row per local day from the history the person imported: sessions, prompts, active minutes, hands-on and "
    "supervising minutes (two figures, never add them), the most sessions in flight at once, stopped runs, tool calls, "
    "failures, compactions, models used and tokens. Pass hours: true for hour-by-hour tool calls, failures and "
    "compactions. Tokens are filed on the day a session ended. A field missing from a day was not logged, which is not "
    "zero; notCollected names what was never logged. Projects are opaque digests, as in get_work_sessions. Three "
    "things Tavi tested on its own history and found did not hold: a day with more sessions in flight did not predict "
    "a heavier next day, tested three ways; the failure rate was flat across the hours of the day; and failures were "
    "not higher in hours with a compaction. If asked about any of these, lay the days or hours side by side and say "
    "plainly when nothing lines up. Do not recommend how many agents to run, and do not forecast a day.";

// The rows of a window, which follow from the history and the arguments alone, are kept for the next call with the same
// ones; the envelope is new each time.
Json workRowsInputs(const McpToolContext& context, WorkWindowDays window, const Json& arguments) {
  return JsonObject{{"history", context.controller.history().revision()},
                    {"window", JsonObject{{"from", window.from}, {"to", window.to}}},
                    {"hasSalt", context.projects.hasSalt()},
                    {"arguments", arguments}};
}

McpToolResult getWorkSessions(McpToolContext& context, const std::optional<QString>& cwd, int limit,
                              const McpDateRange& range) {
  const ImportedHistory& history = context.controller.history().importedHistory();
  TAVI_TRY(requireLoaded(history));
  const WorkWindowDays window = windowOf(range, context.controller.clock().today());
  const Json inputs = workRowsInputs(context, window, JsonObject{{"limit", limit}});
  const McpToolResult part = context.keptAnswer("get_work_sessions", inputs, [&]() -> McpToolResult {
    std::vector<const HistoricalSession*> sessions;
    for (const HistoricalSession& session : sessionsNear(history, window))
      if (window.contains(session.at.localDate())) sessions.push_back(&session);
    sortByDescending(sessions, &HistoricalSession::at);

    const ProjectDigestOf digestOf = context.projects.digester();
    const JsonArray rows = jsonArrayOf(firstN(sessions, limit), [&](const HistoricalSession* session) {
      return ImportedSessionView(history, *session, digestOf(session->projectLabel));
    });
    const QStringList fields{"start",           "model",       "prompts",      "activeMinutes", "toolCalls",
                             "helperToolCalls", "stoppedRuns", "toolFailures", "compactions",   "tokens"};
    return JsonObject{{"notCollected", rows.empty() ? QStringList() : missingFrom(rows, fields)},
                      {"sessionsInWindow", sessions.size()},
                      {"truncated", std::ssize(sessions) > limit},
                      {"sessions", rows}};
  });
  return workEnvelope(kSessionsBasis, context.controller.clock().now(), window,
                      context.projects.resolveThisProject(cwd), part->require<QStringList>("notCollected"))
      .set("sessionsInWindow", (*part)["sessionsInWindow"])
      .set("truncated", (*part)["truncated"])
      .set("sessions", (*part)["sessions"]);
}

McpToolResult getWorkDays(McpToolContext& context, const std::optional<QString>& cwd, bool hours,
                          const McpDateRange& range) {
  const ImportedHistory& history = context.controller.history().importedHistory();
  TAVI_TRY(requireLoaded(history));
  const WorkWindowDays window = narrowedTo(history, windowOf(range, context.controller.clock().today()));
  const Json inputs = workRowsInputs(context, window, JsonObject{{"hours", hours}});
  const McpToolResult part = context.keptAnswer("get_work_days", inputs, [&]() -> McpToolResult {
    const std::map<Date, WorkDayTally> tallies = tallyDays(history, window, context.projects.digester());
    const WorkDayPeaks& peaks = history.memo<WorkDayPeaks>();
    JsonArray rows;
    for (Date day = window.from; day <= window.to; ++day) {
      rows.emplace_back(tallies.contains(day) ? tallies.at(day).row(day, peaks.on(day), hours)
                                              : JsonObject{{"date", day}, {"sessions", 0}});
    }
    const QStringList fields{"toolCalls", "toolFailures", "compactions", "stoppedRuns", "peakInFlight"};
    return JsonObject{{"notCollected", tallies.empty() ? QStringList() : missingFrom(rows, fields)}, {"days", rows}};
  });
  return workEnvelope(kDaysBasis, context.controller.clock().now(), window, context.projects.resolveThisProject(cwd),
                      part->require<QStringList>("notCollected"))
      .set("days", (*part)["days"]);
}

McpToolResult getReveal(McpToolContext& context, const std::optional<QString>& cwd) {
  const ImportedHistory& history = context.controller.history().importedHistory();
  TAVI_TRY(requireLoaded(history));
  return history.memo<RevealRead>().answer(context.projects.digester(), context.projects.resolveThisProject(cwd));
}

}  // namespace

std::vector<McpTool> workTools() {
  using enum McpScope;
  static constexpr Count kSessionLimit = limit(200, 500);
  const auto hourly = property("hours", "boolean",
                               "Add hour-by-hour tool calls, failures and compactions to each day. Defaults to false.");
  return {
      tool("get_reveal", kGetReveal, demand, schema({cwd()}),
           [](McpToolContext& context, const Json& args) { return getReveal(context, cwdOf(args)); }),
      tool("get_work_sessions", kGetWorkSessions, demand, schema({range90(), kSessionLimit.property(), cwd()}),
           [](McpToolContext& context, const Json& args) {
             return getWorkSessions(context, cwdOf(args), kSessionLimit.of(args), rangeOf(args));
           }),
      tool("get_work_days", kGetWorkDays, demand, schema({range90(), hourly, cwd()}),
           [](McpToolContext& context, const Json& args) {
             return getWorkDays(context, cwdOf(args), args["hours"].isTrue(), rangeOf(args));
           }),
  };
}

}  // namespace tavi
