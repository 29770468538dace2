#include "app/readings/patterns/projects/structural_move.h"

#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr std::size_t kLeastSessions = 4;
constexpr int kWidestBandHours = 4;
constexpr double kLeastAfterMeetingShare = 0.5;

// The run of consecutive hours that holds the most starts, when that is more than half of them.
std::optional<HourBand> landingBand(std::span<const int> startHours) {
  HourCounts starts;
  for (const int hour : startHours) ++starts[hour];
  HourBand best;
  int most = 0;
  for (const auto& [first, _] : starts) {
    int held = 0;
    for (int last = first; last < first + kWidestBandHours && starts.contains(last); ++last) {
      held += starts.at(last);
      if (held <= most) continue;
      most = held;
      best = {first, last};
    }
  }
  return 2 * most > std::ssize(startHours) ? std::optional(best) : std::nullopt;
}

double afterMeetingShare(const StructuralMoveRow& row) { return double(row.afterMeetingMinutes) / double(row.minutes); }

int onDial(int hour) { return (hour + 11) % 12 + 1; }

}  // namespace

std::int64_t afterMeetingMinutes(const CalendarShape& calendar, std::int64_t minutes, std::span<const int> startHours) {
  if (startHours.empty() || minutes <= 0) return 0;
  const int after =
      countWhere(startHours, [&](int hour) { return calendar.hasMeetingAt(hour) || calendar.hasMeetingAt(hour - 1); });
  return roundToInt64(double(minutes) * after / double(startHours.size()));
}

std::vector<StructuralMoveRow> buildStructuralMove(const CalendarShape& calendar, const ImportedHistory& history,
                                                   const ProjectPeriodComparison& comparison, DayRun week) {
  return mapped(comparison.projects, [&](const ProjectPeriodFigure& project) {
    StructuralMoveRow row{project.label, project.minutes()};
    for (const HistoricalSession& session : history.sessions()) {
      if (session.projectLabel == project.key && session.startedAt && week.contains(session.startedAt->localDate())) {
        row.startHours.push_back(session.startedAt->hour());
      }
    }
    row.afterMeetingMinutes = afterMeetingMinutes(calendar, row.minutes, row.startHours);
    return row;
  });
}

std::optional<QString> buildStructuralMoveNotice(const CalendarShape& calendar,
                                                 std::span<const StructuralMoveRow> rows) {
  auto worked = filtered(rows, [](const StructuralMoveRow& row) { return row.minutes > 0; });
  if (!calendar.available || calendar.meetingCount == 0 || worked.size() < 2) return std::nullopt;
  sortByDescending(worked, &StructuralMoveRow::minutes);
  const StructuralMoveRow& lead = worked.front();
  const StructuralMoveRow& squeezed = *maxBy(std::span(worked).subspan(1), afterMeetingShare);
  const auto band = landingBand(lead.startHours);
  if (lead.startHours.size() < kLeastSessions || !band || afterMeetingShare(squeezed) < kLeastAfterMeetingShare)
    return std::nullopt;
  return fmt(
      "Most of your hours on {} landed {} to {}. {} only got the time after meetings. Tavi can’t see block lengths "
      "yet, so this reads where the hours landed, not how long they ran. Want next week shaped around that?",
      lead.label, onDial(band->start), onDial(band->end), squeezed.label);
}

}  // namespace tavi
