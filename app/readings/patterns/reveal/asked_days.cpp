#include "app/readings/patterns/reveal/asked_days.h"

#include "app/readings/patterns/history/asked_days.h"
#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr std::size_t kAskedDays = 3;

const BusyDayPoint* busyDayOn(std::span<const BusyDayPoint> points, Date day) {
  const auto found = std::ranges::find(points, day, &BusyDayPoint::date);
  return found == points.end() ? nullptr : &*found;
}

}  // namespace

std::optional<QString> askedDayRole(ImportBeatKind kind) {
  switch (kind) {
    case ImportBeatKind::heaviestDay: return "your heaviest day";
    case ImportBeatKind::quietestDay: return "your lightest working day";
    case ImportBeatKind::typicalDay: return "an ordinary day for you";
    case ImportBeatKind::calibrationDay: return "a day that fills a gap in the range";
    case ImportBeatKind::eraBoundary: return "the day your record starts";
    case ImportBeatKind::longestActiveStreak:
    case ImportBeatKind::peakWeek:
    case ImportBeatKind::afterHoursRun: return std::nullopt;
  }
  return std::nullopt;
}

std::vector<ImportBeat> buildAskedDays(DayRun window, std::span<const ImportBeat> importBeats,
                                       const ImportedHistory& history, DateTime now,
                                       const std::set<Date>& answeredDays) {
  std::vector<ImportBeat> asked = filtered(importBeats, [&](const ImportBeat& beat) {
    return askedDayRole(beat.kind) && window.contains(beat.anchorDate());
  });
  std::set<Date> shown;
  for (const ImportBeat& beat : asked) shown.insert(beat.anchorDate());
  std::set<Date> excluded = answeredDays;
  excluded.insert(shown.begin(), shown.end());
  if (asked.size() < kAskedDays) {
    const std::vector<BusyDayPoint> recent = fitBusyDayModelFromHistory(history, now);
    while (asked.size() < kAskedDays) {
      std::optional<ImportBeat> proposal = buildCalibrationAsk(recent, shown, excluded);
      // A day outside the film's span is neither asked nor set aside, so it would come back at every turn.
      if (!proposal || !window.contains(proposal->anchorDate())) break;
      shown.insert(proposal->anchorDate());
      excluded.insert(proposal->anchorDate());
      asked.push_back(std::move(*proposal));
    }
  }
  sortBy(asked, &ImportBeat::anchorDate);
  return asked;
}

QString dashRange(const ImportBeat& beat) {
  if (!beat.run) return formatShortDate(beat.anchorDate());
  return formatDayRange(beat.run->start, beat.run->end, {.year = true});
}

namespace {

// "09:05": the film reads every clock time as its other pages do.
QString clockTime(DateTime at) {
  const DateTime local = at.toLocal();
  return formatClock(local.hour() * 60 + local.minute(), ClockStyle::padded);
}

}  // namespace

std::optional<QString> askedDayTimes(Date day, std::span<const HistoricalSession> sessions) {
  std::optional<DateTime> first;
  std::optional<DateTime> last;
  for (const HistoricalSession& session : sessions) {
    if (session.startedAt && session.startedAt->localDate() == day && (!first || *session.startedAt < *first))
      first = session.startedAt;
    if (session.at.localDate() == day && (!last || session.at > *last)) last = session.at;
  }
  if (first && last && *first < *last) {
    return fmt("The first session started at {} and the last ended at {}.", clockTime(*first), clockTime(*last));
  }
  if (last) return fmt("The last session ended at {}.", clockTime(*last));
  if (first) return fmt("The first session started at {}.", clockTime(*first));
  return std::nullopt;
}

AskedDayHeader buildAskedDayHeader(const ImportBeat& beat, std::span<const HistoricalSession> sessions,
                                   std::span<const BusyDayPoint> busyDays, const ProjectConstellation* names) {
  const Date day = beat.anchorDate();
  AskedDayHeader header;
  header.label = dashRange(beat);
  if (const std::optional<QString> role = askedDayRole(beat.kind)) header.label += " · " + *role;
  const BusyDayPoint* point = busyDayOn(busyDays, day);
  if (!point || point->sessions == 0) {
    header.summary = beat.sentence;
    return header;
  }
  header.summary = formatCount(point->prompts, "prompt") + " across " + formatCount(point->sessions, "session") +
                   projectPhrase(day, sessions, names) + ".";
  if (const std::optional<QString> times = askedDayTimes(day, sessions)) header.summary += " " + *times;
  return header;
}

QString countWord(std::int64_t n) { return n >= 2 && n <= 9 ? numberWord(n) : QString::number(n); }

QString projectPhrase(Date day, std::span<const HistoricalSession> sessions, const ProjectConstellation* names) {
  std::vector<std::pair<QString, std::int64_t>> totals;  // In the order first met.
  for (const HistoricalSession& session : sessions) {
    if (!session.hasProject()) continue;
    for (const SessionDay& entry : session.dayEntries()) {
      if (entry.day != day) continue;
      auto found = std::ranges::find(totals, *session.projectLabel, &std::pair<QString, std::int64_t>::first);
      if (found == totals.end()) {
        totals.emplace_back(*session.projectLabel, entry.prompts);
      } else {
        found->second += entry.prompts;
      }
    }
  }
  if (totals.empty()) return {};
  const auto* top = maxBy(totals, &std::pair<QString, std::int64_t>::second);
  std::int64_t total = 0;
  for (const auto& [label, prompts] : totals) total += prompts;
  if (totals.size() == 1) return names ? ", in " + projectNameFor(*names, top->first) : QString();
  if (names && total > 0 && 2 * top->second > total) return ", mostly in " + projectNameFor(*names, top->first);
  return ", in " + countWord(std::int64_t(totals.size())) + " projects";
}

QString projectNameFor(const ProjectConstellation& names, const QString& label) {
  const auto key = names.keyByLabel.find(label);
  if (key == names.keyByLabel.end()) return label;
  const auto star = std::ranges::find(names.stars, key->second, &ProjectStar::key);
  return star != names.stars.end() && star->name ? *star->name : label;
}

}  // namespace tavi
