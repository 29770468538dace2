#include "app/readings/patterns/review/both_records.h"

#include <map>
#include <set>

#include "base/lists.h"
#include "base/numbers.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr int kLeastWeeks = 5;

std::map<Date, int> projectsOnDeclaredDays(std::span<const SessionIntention> intentions,
                                           std::span<const RecordedProjectDay> recordedDays, Date lastMonday) {
  std::set<Date> declared;
  for (const SessionIntention& intention : intentions) {
    if (!isBlank(intention.declaredGoal) && intention.date.weekStart() <= lastMonday) declared.insert(intention.date);
  }
  std::map<Date, int> projects;
  for (const RecordedProjectDay& record : recordedDays) {
    if (declared.contains(record.day)) projects[record.day] = record.projectCount;
  }
  return projects;
}

QString placement(const DeclaredDayRun& run) {
  if (run.shape == DeclaredDayRunShape::oneProject) return "one project every time";
  if (run.shape == DeclaredDayRunShape::moreThanOne) {
    return fmt("more than one project every time, a median of {} projects", numberWord(*run.medianProjects));
  }
  return fmt("more than one project on {} of them and in one project on {}", numberWord(run.multiProjectDays),
             numberWord(run.oneProjectDays));
}

const char* verdictWords(TlxAuditVerdict verdict) {
  switch (verdict) {
    case TlxAuditVerdict::right: return "about right";
    case TlxAuditVerdict::off: return "off";
    case TlxAuditVerdict::wayOff: return "way off";
  }
  return "";
}

std::optional<BothRecordsRow> workloadRow(const BothRecordsInputs& inputs) {
  QStringList said;
  if (inputs.selfReport) {
    if (const auto load = tlxLoadIndex(inputs.selfReport->weekScores()))
      said << fmt("You put the week's load at {} of 100.", roundToInt(*load));
  }
  if (inputs.audit) said << fmt("You called our guess at its demand {}.", verdictWords(inputs.audit->verdict));
  if (said.isEmpty()) return std::nullopt;
  BothRecordsRow row{.label = "Workload", .said = said.join(' ')};
  if (const auto load = inputs.inferredScores ? tlxLoadIndex(*inputs.inferredScores) : std::nullopt) {
    row.recorded = fmt("The shape of your prompts, sessions and hours read it at {}.", roundToInt(*load));
  } else {
    row.recorded = "No workload was read from your tools for these days.";
    row.notes.push_back("The reading needs every load scale, and the account sent no full set for the week.");
  }
  return row;
}

QString sessionsLine(std::span<const HistoricalSession> sessions) {
  std::set<Date> days;
  for (const HistoricalSession& session : sessions) days.insert(session.at.localDate());
  return fmt("Your tools recorded {} on {}.", formatCount(std::ssize(sessions), "session"),
             formatCount(std::ssize(days), "day"));
}

std::optional<BothRecordsRow> checkInRow(const BothRecordsInputs& inputs) {
  if (inputs.checkIns.empty()) return std::nullopt;
  double ratings = 0;
  for (const CheckIn& checkIn : inputs.checkIns) ratings += checkIn.rating;
  BothRecordsRow row{.label = "Check-ins",
                     .said = fmt("{}, rated {} of 5 on average.", formatCount(std::ssize(inputs.checkIns), "check-in"),
                                 formatFixed(ratings / double(inputs.checkIns.size()), 1))};
  if (!inputs.sessions.empty()) {
    row.recorded = sessionsLine(inputs.sessions);
  } else if (inputs.historyCoversWeek) {
    row.recorded = "Your tools recorded no sessions on these days.";
  } else {
    row.recorded = "No imported history covers these days.";
    row.notes.push_back("The import reaches only as far as the tools kept their logs.");
  }
  return row;
}

std::optional<BothRecordsRow> intentionRow(const BothRecordsInputs& inputs, Date monday) {
  std::set<Date> declared;
  for (const SessionIntention& intention : inputs.intentions) {
    if (intention.date.weekStart() == monday && !isBlank(intention.declaredGoal)) declared.insert(intention.date);
  }
  if (declared.empty()) return std::nullopt;
  int single = 0;
  int several = 0;
  for (const RecordedProjectDay& day : inputs.recordedDays) {
    if (!declared.contains(day.day)) continue;
    ++(day.projectCount > 1 ? several : single);
  }
  BothRecordsRow row{.label = "What would make the day count",
                     .said = fmt("You wrote it down on {}.", formatCount(std::ssize(declared), "day"))};
  if (single + several == 0) {
    row.recorded = "No project is recorded against those days.";
    row.notes.push_back(
        "The work record carries which project each day was in only where a collector was watching at the time.");
  } else {
    QStringList parts;
    if (single > 0) parts << fmt("one project on {}", formatCount(single, "day"));
    if (several > 0) parts << fmt("more than one on {}", formatCount(several, "day"));
    row.recorded = fmt("The record placed the work in {}.", listWithAnd(parts));
    if (const int unplaced = int(declared.size()) - single - several; unplaced > 0) {
      row.notes.push_back(fmt("{} of them carry no project in the record.", capitalizeFirst(numberWord(unplaced))));
    }
  }
  return row;
}

}  // namespace

std::vector<BothRecordsRow> bothRecordsRows(const BothRecordsInputs& inputs, Date weekStart) {
  std::vector<BothRecordsRow> rows;
  for (auto row : {workloadRow(inputs), checkInRow(inputs), intentionRow(inputs, weekStart.weekStart())}) {
    if (row) rows.push_back(std::move(*row));
  }
  return rows;
}

DeclaredDayRun declaredDayRun(std::span<const SessionIntention> intentions,
                              std::span<const RecordedProjectDay> recordedDays, Date day) {
  const std::map<Date, int> days = projectsOnDeclaredDays(intentions, recordedDays, day.weekStart());
  std::set<Date> weeks;
  std::vector<int> multiples;
  for (const auto& [date, projects] : days) {
    weeks.insert(date.weekStart());
    if (projects > 1) multiples.push_back(projects);
  }
  DeclaredDayRun run{.declaredDays = int(days.size()), .weeks = int(weeks.size())};
  if (run.weeks < kLeastWeeks) {
    run.absence = days.empty() ? DeclaredDayRunAbsence::neverPaired : DeclaredDayRunAbsence::tooFewWeeks;
    return run;
  }
  run.multiProjectDays = int(multiples.size());
  run.oneProjectDays = run.declaredDays - run.multiProjectDays;
  if (const auto median = meanMedian(multiples)) run.medianProjects = roundToInt(*median);
  run.shape = multiples.empty()         ? DeclaredDayRunShape::oneProject
              : run.oneProjectDays == 0 ? DeclaredDayRunShape::moreThanOne
                                        : DeclaredDayRunShape::split;
  run.text = fmt(
      "On the {} days you wrote down what would make the day count, across {} weeks, the record placed the work in {}.",
      numberWord(run.declaredDays), numberWord(run.weeks), placement(run));
  return run;
}

BothRecordsWeek buildBothRecordsWeek(const BothRecordsInputs& inputs, Date weekStart, DateTime now) {
  const Date monday = weekStart.weekStart();
  BothRecordsWeek week{
      .rows = bothRecordsRows(inputs, monday),
      .fridayNote = weekQuote(inputs.checkIns, inputs.intentions, now, inputs.pairingNote, monday, inputs.audit),
      .checkInComparison = weekReadingConfidence(inputs.checkIns, inputs.readingPairs, monday),
      .rememberedRun = rememberedRun(inputs.readingPairs, monday),
      .declaredDayRun = declaredDayRun(inputs.intentions, inputs.recordedDays, monday)};
  if (!week.fridayNote) week.nothingWrittenNote = kNoWeekQuoteLine;
  return week;
}

}  // namespace tavi
