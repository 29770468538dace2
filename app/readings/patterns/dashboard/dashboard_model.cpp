#include "app/readings/patterns/dashboard/dashboard_model.h"

#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

std::optional<DashboardHeadline> synthesisHeadline(std::span<const Notice> notices, DateTime since) {
  const auto recent = filtered(
      notices, [&](const Notice& notice) { return notice.kind == NoticeKind::synthesis && notice.at >= since; });
  const Notice* newest = maxBy(recent, &Notice::at);
  if (!newest) return std::nullopt;
  return DashboardHeadline{stripDateRangeSuffix(newest->title), newest->body, HeadlineSource::synthesis};
}

bool toolsRecordedIn(const std::set<Date>* toolDays, DashboardRange range, Date today) {
  if (!toolDays) return false;
  const auto first = toolDays->lower_bound(firstDayOf(range, today));
  return first != toolDays->end() && *first <= today;
}

// What is missing is the check-ins: while the user's tools recorded sessions, something was recorded.
QString noPatternBody(const StartingModel& startingModel, int checkIns, bool toolsRecorded, DashboardRange range) {
  const QString priority = leadingPriorityWords(startingModel).first();
  const char* phrase = kDashboardRanges[range].phrase;
  if (checkIns == 0) {
    const QString when = range == DashboardRange::today ? QString(phrase) : "in " + QString(phrase);
    return fmt("{} {} yet. A few check-ins and {} start to show.", toolsRecorded ? "No check-ins" : "Nothing recorded",
               when, priority);
  }
  const QString count = formatCount(checkIns, "check-in", CountStyle::grouped);
  if (range <= DashboardRange::week) return fmt("{} in. {} need a few more days to show.", count, priority);
  return fmt("{} across {}, and nothing has held steadily enough to read yet.", count, phrase);
}

DashboardHeadline dashboardHeadline(const StartingModel& startingModel, int checkIns, bool toolsRecorded,
                                    std::span<const Notice> notices, std::span<const PatternFinding> patterns,
                                    DashboardRange range, Date today) {
  if (range == DashboardRange::week) {
    if (auto headline = synthesisHeadline(notices, firstDayOf(range, today).midnight())) return std::move(*headline);
  }
  if (!patterns.empty()) return {patterns.front().title, patterns.front().body, HeadlineSource::pattern};
  return {"No pattern yet", noPatternBody(startingModel, checkIns, toolsRecorded, range), HeadlineSource::seeded};
}

}  // namespace

DashboardModel buildDashboardModel(const StartingModel& startingModel, const DashboardInputs& inputs,
                                   DashboardRange range, Date today) {
  const std::vector<CheckIn> inRange = checkInsInRange(inputs.checkIns, range, today);
  const int count = static_cast<int>(inRange.size());
  const auto patterns = CheckInPatterns::findAll(inRange, startingModel);
  DashboardModel model{
      .range = range,
      .headline = dashboardHeadline(startingModel, count, toolsRecordedIn(inputs.toolDays, range, today),
                                    inputs.notices, patterns, range, today),
      .bestWindow = bestWindowGauge(today, inRange, range, inputs.windowHint),
      .cognitiveLoad = cognitiveLoadGauge(today, inRange, range),
      .recovery = recoveryGauge(today, inRange, range),
      .protection = protectionGauge(today, startingModel.protectionTarget, inRange, range, inputs.protectionHint),
      .checkInCount = count,
      .nextMove = nextMoveFor(today, startingModel, patterns, inputs.respondedMoveTitles),
  };
  if (range == DashboardRange::month) {
    model.sinceMove = inflectionsSinceMove(inputs.lastMove, inputs.checkIns, today, daysOf(range));
  } else if (range > DashboardRange::month) {
    const PeriodBucket bucket = range == DashboardRange::quarter ? PeriodBucket::week : PeriodBucket::month;
    MetricMovement movement = metricMovement(bucket, inputs.checkIns, today, daysOf(range));
    model.trendRows = std::move(movement.trends);
    model.inflections = std::move(movement.inflections);
  }
  return model;
}

}  // namespace tavi
