#include <map>

#include "app/mcp/tools/mcp_tool_runner.h"
#include "app/mcp/tools/reveal_read.h"
#include "app/mcp/tools/work_rows.h"
#include "app/metrics/metric_day_window.h"
#include "app/state/tavi_controller.h"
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

std::map<Date, WorkDayTally> tallyDays(const ImportedHistory& history, WorkWindowDays window,
                                       const ProjectDigestOf& digestOf) {
  std::map<Date, WorkDayTally> tallies;
  for (const HistoricalSession& session : history.sessions()) {
    for (const SessionDay& day : session.dayEntries())
      if (window.contains(day.day)) tallies[day.day].addDay({history, session, digestOf(session.projectLabel)}, day);
    if (const Date ended = session.at.localDate();
        window.contains(ended) && (session.outputTokens || session.inputTokens))
      tallies[ended].addTokens(session);
  }
  return tallies;
}

int peakInFlightOn(const ImportedHistory& history, Date day) {
  const WeekLaneRecord* week = MetricDayWindow::of(history).weekLaneRecordFor(day.weekStart());
  return week ? dayPeakInFlight(lanesOnDay(*week, day)) : 0;
}

}  // namespace

McpToolResult McpToolRunner::getWorkSessions(const Cwd& cwd, int limit, const McpDateRange& range) {
  const ImportedHistory& history = controller_.history().importedHistory();
  TAVI_TRY(requireLoaded(history));
  const WorkWindowDays window = windowOf(range, controller_.clock().today());
  std::vector<const HistoricalSession*> sessions;
  for (const HistoricalSession& session : history.sessions())
    if (window.contains(session.at.localDate())) sessions.push_back(&session);
  sortByDescending(sessions, &HistoricalSession::at);

  const ProjectDigestOf digestOf = projects_.digester();
  const JsonArray rows = jsonArrayOf(firstN(sessions, limit), [&](const HistoricalSession* session) {
    return ImportedSessionView(history, *session, digestOf(session->projectLabel));
  });
  const QStringList fields{"start",           "model",       "prompts",      "activeMinutes", "toolCalls",
                           "helperToolCalls", "stoppedRuns", "toolFailures", "compactions",   "tokens"};
  return workEnvelope(kSessionsBasis, controller_.clock().now(), window, projects_.resolveThisProject(cwd),
                      rows.empty() ? QStringList() : missingFrom(rows, fields))
      .set("sessionsInWindow", sessions.size())
      .set("truncated", std::ssize(sessions) > limit)
      .set("sessions", rows);
}

McpToolResult McpToolRunner::getWorkDays(const Cwd& cwd, bool hours, const McpDateRange& range) {
  const ImportedHistory& history = controller_.history().importedHistory();
  TAVI_TRY(requireLoaded(history));
  const WorkWindowDays window = narrowedTo(history, windowOf(range, controller_.clock().today()));
  const std::map<Date, WorkDayTally> tallies = tallyDays(history, window, projects_.digester());

  JsonArray rows;
  for (Date day = window.from; day <= window.to; ++day) {
    rows.emplace_back(tallies.contains(day) ? tallies.at(day).row(day, peakInFlightOn(history, day), hours)
                                            : JsonObject{{"date", day}, {"sessions", 0}});
  }
  const QStringList fields{"toolCalls", "toolFailures", "compactions", "stoppedRuns", "peakInFlight"};
  return workEnvelope(kDaysBasis, controller_.clock().now(), window, projects_.resolveThisProject(cwd),
                      tallies.empty() ? QStringList() : missingFrom(rows, fields))
      .set("days", rows);
}

McpToolResult McpToolRunner::getReveal(const Cwd& cwd) {
  const ImportedHistory& history = controller_.history().importedHistory();
  TAVI_TRY(requireLoaded(history));
  return history.memo<RevealRead>().answer(projects_.digester(), projects_.resolveThisProject(cwd));
}

}  // namespace tavi
