#include "app/readings/patterns/reveal/days_placed.h"

#include <map>

#include "app/metrics/lanes/lane_texts.h"
#include "app/readings/patterns/history/import_beats.h"
#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr std::size_t kLeastDays = 7;
constexpr double kMostlyLate = 2.0 / 3;
constexpr double kMostDays = 0.6;
constexpr int kEarlyBefore = 7 * 60;
constexpr int kLateFrom = 11 * 60;
constexpr int kSettledSpreadMinutes = 90;

std::optional<QString> labelOf(ImportBeatKind kind) {
  if (kind == ImportBeatKind::heaviestDay) return "most prompts";
  if (kind == ImportBeatKind::quietestDay) return "fewest prompts";
  if (kind == ImportBeatKind::typicalDay) return "an ordinary day";
  return std::nullopt;
}

std::vector<PlacedDay> placeDays(const ImportedHistory& history, std::span<const BusyDayPoint> points) {
  std::map<Date, PlacedDay> days;
  for (const HistoricalEditDay& edit : history.editDays()) days[edit.date].edits = true;
  for (const BusyDayPoint& point : points) {
    days[point.date] = {.score = point.demand,
                        .prompts = point.prompts,
                        .late = point.eveningPrompts > 0,
                        .lateShare = point.prompts == 0 ? 0 : double(point.eveningPrompts) / point.prompts};
  }
  for (const ImportBeat& beat : buildImportBeats(history, points)) {
    if (const auto label = labelOf(beat.kind)) days[beat.anchorDate()].beatLabel = label;
  }
  std::vector<PlacedDay> cells;
  for (Date day = days.begin()->first; day <= days.rbegin()->first; ++day) {
    const auto found = days.find(day);
    cells.emplace_back(found == days.end() ? PlacedDay{} : found->second).day = day;
  }
  return cells;
}

void chooseAmberRule(DaysPlacedFigure& figure) {
  std::vector<double> shares = mapped(figure.scoredDays(), &PlacedDay::lateShare);
  if (countWhere(figure.cells, &PlacedDay::late) <= double(shares.size()) * kMostlyLate) return;
  std::ranges::sort(shares);
  figure.threshold = shares[shares.size() * 3 / 4];
  if (figure.threshold > 0) figure.amber = DaysPlacedAmber::heaviestQuarter;
}

// Each day's first start as a minute of the day, sorted; none when too few of the days have one.
std::vector<int> firstPromptMinutes(const ImportedHistory& history, std::size_t sessionDays) {
  std::map<Date, DateTime> firstStarts;
  for (const HistoricalSession& session : history.sessions()) {
    if (const auto start = session.plausibleStart()) {
      DateTime& first = firstStarts.try_emplace(start->localDate(), *start).first->second;
      first = std::min(first, *start);
    }
  }
  if (firstStarts.size() < kLeastDays || double(firstStarts.size()) < kMostDays * double(sessionDays)) return {};
  std::vector<int> minutes = mapped(firstStarts, [](const auto& day) { return day.second.minuteOfDay(); });
  std::ranges::sort(minutes);
  return minutes;
}

std::optional<QString> bodyClockSentence(std::span<const int> starts) {
  if (starts.empty()) return std::nullopt;
  const auto isMost = [&](int days) { return days / double(starts.size()) >= kMostDays; };
  if (const int early = countWhere(starts, [](int minute) { return minute < kEarlyBefore; }); isMost(early)) {
    return fmt(
        "On {} of them your first prompt went in before seven. That is the work half of a body clock. The sleep half "
        "arrives when you pair a phone.",
        numberInWords(early));
  }
  if (const int late = countWhere(starts, [](int minute) { return minute >= kLateFrom; }); isMost(late)) {
    return fmt(
        "Your first prompt landed after eleven on {} of them. That is the work side of a body clock. The sleep side "
        "arrives when you pair a phone.",
        numberInWords(late));
  }
  const int lower = starts[starts.size() / 4];
  const int upper = starts[starts.size() * 3 / 4];
  if (lower == upper) {
    // Between a time and itself: at least the middle half of the days began in that very minute.
    return fmt(
        "Your first prompt landed at {} on at least half of them — settled, and at neither end of the clock. The sleep "
        "side arrives when you pair a phone.",
        formatClock(lower, ClockStyle::padded));
  }
  if (upper - lower < kSettledSpreadMinutes) {
    return fmt(
        "Your first prompt landed between {} and {} on half of them — settled, and at neither end of the clock. The "
        "sleep side arrives when you pair a phone.",
        formatClock(lower, ClockStyle::padded), formatClock(upper, ClockStyle::padded));
  }
  return fmt(
      "Your first prompt landed anywhere from {} to {}. A start that moves is its own pattern, and it is the one the "
      "sleep side speaks to when you pair a phone.",
      formatClock(lower, ClockStyle::padded), formatClock(upper, ClockStyle::padded));
}

QString detailOf(const DaysPlacedFigure& figure, std::span<const int> starts) {
  QStringList items{
      fmt("{} of {} days had a session.", countWhere(figure.cells, &PlacedDay::score), figure.cells.size())};
  if (const int edits = countWhere(figure.cells, &PlacedDay::edits))
    items << fmt("{} more had edits but no session.", edits);
  if (!starts.empty())
    items << fmt("First prompt {} on the median day.", formatClock(starts[starts.size() / 2], ClockStyle::padded));
  items << "Heavy means more prompts, more projects, longer hours and a later finish.";
  const int late = countWhere(figure.cells, &PlacedDay::late);
  if (figure.amber == DaysPlacedAmber::heaviestQuarter) {
    items << fmt("Amber is the {} days with most of the day past 7 pm, of the {} that ran past it.",
                 figure.amberCount(), late);
  } else if (late > 0) {
    items << "Amber ran past 7 pm.";
  }
  return items.join(' ');
}

}  // namespace

std::vector<PlacedDay> DaysPlacedFigure::scoredDays() const { return filtered(cells, &PlacedDay::score); }

int DaysPlacedFigure::amberCount() const {
  return countWhere(cells, std::bind_front(&DaysPlacedFigure::isAmber, this));
}

std::optional<RevealFactLine> buildDaysPlacedFact(const ImportedHistory& history,
                                                  std::span<const BusyDayPoint> points) {
  if (points.size() < kLeastDays) return std::nullopt;
  DaysPlacedFigure figure{placeDays(history, points)};
  chooseAmberRule(figure);
  const std::vector<int> starts = firstPromptMinutes(history, points.size());
  return RevealFactLine{.moment = TelemetryRevealMoment::factDaysPlaced,
                        .headline = fmt("Your {} days, lightest to heaviest.", numberInWords(std::ssize(points))),
                        .detail = detailOf(figure, starts),
                        .method = "FROM THE STORE'S OWN TIMESTAMPS",
                        .note = bodyClockSentence(starts),
                        .figure = std::move(figure)};
}

}  // namespace tavi
