#include "app/readings/patterns/review/both_records.h"

#include <map>
#include <set>

#include "base/lists.h"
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

}  // namespace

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
      .fridayNote = weekQuote(inputs.checkIns, inputs.intentions, now, inputs.pairingNote, monday, inputs.audit),
      .checkInComparison = weekReadingConfidence(inputs.checkIns, inputs.readingPairs, monday),
      .rememberedRun = rememberedRun(inputs.readingPairs, monday),
      .declaredDayRun = declaredDayRun(inputs.intentions, inputs.recordedDays, monday)};
  if (!week.fridayNote) week.nothingWrittenNote = kNoWeekQuoteLine;
  return week;
}

}  // namespace tavi
