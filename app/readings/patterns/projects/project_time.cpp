#include "app/readings/patterns/projects/project_time.h"

#include <cmath>

#include "app/import/history_readings.h"
#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

using Figures = OrderedMap<QString, ProjectPeriodFigure>;

constexpr std::size_t kProjectsShown = 4;
constexpr int kNotableMinutes = 60;
constexpr double kNotableSwing = 0.2;

// How one project differs from the window before.
struct ProjectChange {
  const ProjectPeriodFigure* figure;
  std::int64_t minutes;
  double eveningSwing;
};

QString labelFor(const QString& key, const WorkContextDirectory& directory) {
  return directory.workContextLabelFor(key).value_or(key);
}

double eveningSwing(const ProjectPeriodFigure& now, const ProjectPeriodFigure& before) {
  if (now.prompts == 0 || before.prompts == 0) return 0;
  return double(now.afterHoursPrompts) / double(now.prompts) -
         double(before.afterHoursPrompts) / double(before.prompts);
}

QString shiftSentence(std::span<const ProjectPeriodFigure> figures, std::span<const ProjectPeriodFigure> previous) {
  std::vector<ProjectChange> changes;
  for (const ProjectPeriodFigure& figure : figures) {
    const auto before = std::ranges::find(previous, figure.key, &ProjectPeriodFigure::key);
    if (before != previous.end())
      changes.push_back({&figure, figure.minutes() - before->minutes(), eveningSwing(figure, *before)});
  }
  const ProjectChange* inTime = maxBy(changes, [](const ProjectChange& change) { return std::abs(change.minutes); });
  const ProjectChange* inHours =
      maxBy(changes, [](const ProjectChange& change) { return std::abs(change.eveningSwing); });
  if (inTime && std::abs(inTime->minutes) < kNotableMinutes) inTime = nullptr;

  QStringList lines;
  if (inTime)
    lines << fmt("{} took {} {}", inTime->figure->label, formatMinutes(std::abs(inTime->minutes), MinutesStyle::spans),
                 inTime->minutes > 0 ? "more" : "fewer");
  if (inHours && inHours != inTime && std::abs(inHours->eveningSwing) >= kNotableSwing) {
    lines << fmt("{} moved {}", inHours->figure->label,
                 inHours->eveningSwing > 0 ? "from daytime to evenings" : "from evenings into the day");
  }
  return fmt("Against the window before it: {}.",
             lines.isEmpty() ? "no project moved by more than an hour" : lines.join(", "));
}

// Prompts count only for a session that lies wholly in the window. Minutes without a split go to supervising when the
// session sent subagents, and otherwise to hands-on.
void addSession(ProjectPeriodFigure& figure, const HistoricalSession& session,
                std::span<const SessionDay* const> inside) {
  if (inside.size() == session.dayEntries().size()) {
    figure.prompts += sumOf(inside, &SessionDay::prompts);
    figure.afterHoursPrompts += session.afterHoursPrompts.value_or(0);
  }
  if (std::ranges::all_of(inside,
                          [](const SessionDay* day) { return day->handsOnMinutes && day->agentSupervisingMinutes; })) {
    for (const SessionDay* day : inside) {
      figure.handsOnMinutes += *day->handsOnMinutes;
      figure.supervisingMinutes += *day->agentSupervisingMinutes;
    }
    return;
  }
  (session.subagentToolCallCount > 0 ? figure.supervisingMinutes : figure.handsOnMinutes) +=
      sumOf(inside, [](const SessionDay* day) { return day->activeMinutes.value_or(0); });
  if (!session.subagentToolCallCount) figure.splitKnown = false;
}

// Elapsed minutes count overlapping sessions once, but can stand in only when every project with minutes has them.
void preferElapsedMinutes(Figures& figures, const ImportedHistory& history, DayRun window) {
  const auto index = projectIndex(history, window.start, window.end);
  const auto isCovered = [&](const Figures::Entry& entry) {
    return index->contains(entry.first) || entry.second.minutes() == 0;
  };
  if (!index || !std::ranges::all_of(figures, isCovered)) return;
  for (auto& [key, figure] : figures) {
    const ProjectIndexEntry elapsed = index->value(key);
    figure.handsOnMinutes = elapsed.handsOnMinutes;
    figure.supervisingMinutes = elapsed.supervisingMinutes;
    figure.splitKnown = true;
    figure.coverage = elapsed.entryCount <= 1;
  }
}

}  // namespace

ProjectPeriodComparison compareProjectTime(std::vector<ProjectPeriodFigure> figures,
                                           const ProjectPeriodComparison* previous, int unattributedSessions,
                                           DayRun window) {
  std::erase_if(figures, [](const ProjectPeriodFigure& figure) { return figure.minutes() <= 0; });
  if (figures.empty()) return {.absence = ProjectPeriodAbsence::timeNotMeasured};
  sortBy(figures, [](const ProjectPeriodFigure& figure) { return std::pair(-figure.minutes(), figure.key); });
  const auto rest = std::span(figures).subspan(std::min(kProjectsShown, figures.size()));
  return {.projects = firstN(figures, kProjectsShown),
          .restCount = int(rest.size()),
          .restHandsOnMinutes = sumOf(rest, &ProjectPeriodFigure::handsOnMinutes),
          .restSupervisingMinutes = sumOf(rest, &ProjectPeriodFigure::supervisingMinutes),
          .window = window,
          .shift = previous && previous->hasData() ? std::optional(shiftSentence(figures, previous->projects))
                                                   : std::nullopt,
          .unattributedSessions = unattributedSessions,
          .allCoverage = std::ranges::all_of(figures, &ProjectPeriodFigure::coverage)};
}

ProjectPeriodComparison buildProjectShiftReport(const ImportedHistory& history, const WorkContextDirectory& directory,
                                                DayRun window, const ProjectPeriodComparison* previous) {
  const auto& sessions = history.sessions();
  if (window.end < window.start || sessions.empty() || window.end < sessions.front().at.localDate() ||
      window.start > sessions.back().at.localDate()) {
    return {.absence = ProjectPeriodAbsence::notCollected};
  }

  Figures figures;
  int unattributed = 0;
  for (const HistoricalSession& session : sessions) {
    const SessionDayRange days = session.dayEntries();
    std::vector<const SessionDay*> inside;
    for (const SessionDay& day : days) {
      if (window.contains(day.day)) inside.push_back(&day);
    }
    if (inside.empty()) continue;
    if (session.hasProject()) {
      addSession(figures[*session.projectLabel], session, inside);
    } else {
      ++unattributed;
    }
  }
  if (figures.empty() && unattributed == 0) return {.absence = ProjectPeriodAbsence::nothingRecorded};

  preferElapsedMinutes(figures, history, window);
  std::vector<ProjectPeriodFigure> named;
  for (auto& [key, figure] : figures) {
    figure.key = key;
    figure.label = labelFor(key, directory);
    named.push_back(std::move(figure));
  }
  return compareProjectTime(std::move(named), previous, unattributed, window);
}

bool projectShiftLabelsCurrent(const ProjectPeriodComparison& report, const WorkContextDirectory& directory) {
  return std::ranges::all_of(report.projects,
                             [&](const ProjectPeriodFigure& row) { return row.label == labelFor(row.key, directory); });
}

std::int64_t projectTimeScale(const ProjectPeriodComparison& comparison) {
  return std::max(comparison.restHandsOnMinutes + comparison.restSupervisingMinutes,
                  comparison.hasData() ? comparison.projects.front().minutes() : 0);
}

}  // namespace tavi
