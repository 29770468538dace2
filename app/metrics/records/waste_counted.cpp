#include "app/metrics/records/waste_counted.h"

#include "base/lists.h"
#include "base/optionals.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr int kListedWeeks = 6;
// Before this schema, a failing endpoint was counted as failed calls.
constexpr int kFirstSchemaWithFailures = 9;

struct Counting {
  bool failures = false;
  bool compactions = false;
};

int countAt(const HourCounts& counts, int hour) {
  const auto count = counts.find(hour);
  return count == counts.end() ? 0 : count->second;
}

std::set<int> hoursOf(const SessionDay& day) {
  std::set<int> hours;
  for (const HourCounts* counts : {&day.toolCallHours, &day.failureHours, &day.compactionHours}) {
    for (const auto& [hour, _] : *counts) hours.insert(hour);
  }
  return hours;
}

class WasteTally {
 public:
  void add(const SessionDay& day, Counting counting) {
    for (const int hour : hoursOf(day)) addSlot(day, hour, counting);
  }

  WasteCounted counted() const {
    if (!firstWhere(hours_, [](const auto& bin) { return bin.failureCountedSlots + bin.compactionCountedSlots; })) {
      return {.silence = WasteCountedSilence::nothingReadable};
    }
    auto weeks = mapped(weeks_, [](const auto& entry) { return entry.second; });
    const int earlierWeeks = std::max(0, int(weeks.size()) - kListedWeeks);
    weeks.erase(weeks.begin(), weeks.begin() + earlierWeeks);
    return {.hours = hours_,
            .weeks = std::move(weeks),
            .earlierWeeks = earlierWeeks,
            .days = int(days_.size()),
            .firstDay = *days_.begin(),
            .lastDay = *days_.rbegin(),
            .silence = WasteCountedSilence::none};
  }

 private:
  void addSlot(const SessionDay& day, int hour, Counting counting) {
    days_.insert(day.day);
    const Date monday = day.day.weekStart();
    WasteWeek& week = weeks_.try_emplace(monday, WasteWeek{monday}).first->second;
    WasteHourBin& bin = hours_.at(hour);
    ++bin.slots;
    bin.toolCalls += countAt(day.toolCallHours, hour);
    if (counting.failures) {
      ++bin.failureCountedSlots;
      addIfPresent(bin.failures, countAt(day.failureHours, hour));
      addIfPresent(week.failures, countAt(day.failureHours, hour));
    }
    if (counting.compactions) {
      ++bin.compactionCountedSlots;
      addIfPresent(week.compactions, countAt(day.compactionHours, hour));
    }
  }

  std::array<WasteHourBin, 24> hours_;
  std::map<Date, WasteWeek> weeks_;
  std::set<Date> days_;
};

}  // namespace

WasteCountedReport buildWasteCountedReport(const ImportedHistory& history) {
  WasteCountedReport report;
  WasteTally tally;
  bool hasDays = false;
  for (const HistoryExtraction& load : history.loads()) {
    if (load.timezone) {
      report.storesWithTimeZone.insert(load.store);
      report.timeZones.insert(*load.timezone);
    }
    const auto sessions = history.sessionsOf(load);
    if (std::ranges::all_of(sessions, [](const auto& session) { return session.days.empty(); })) continue;
    hasDays = true;
    const Counting counting{.failures = load.failureHoursCounted && load.schema >= kFirstSchemaWithFailures,
                            .compactions = load.compactionHoursCounted};
    if (!counting.failures && !counting.compactions) report.storesNotCounting.insert(load.store);
    for (const HistoricalSession& session : sessions) {
      for (const SessionDay& day : session.days) tally.add(day, counting);
    }
  }
  if (!hasDays) return {};
  report.counted = tally.counted();
  return report;
}

WasteCell wasteCellOf(const WasteHourBin& hour, std::optional<double> value) {
  if (hour.slots == 0) return WasteCell::unobserved;
  if (!value) return WasteCell::notCounted;
  return *value > 0 ? WasteCell::measured : WasteCell::none;
}

QString weekRowCaption(const WasteWeek& week) {
  QStringList parts{formatDayRange(week.week, week.week.plusDays(6), {.monthFirst = true})};
  if (week.failures) parts << formatCount(*week.failures, "failed call");
  if (week.compactions) parts << formatCount(*week.compactions, "compaction");
  if (parts.size() == 1) parts << "not counted";
  return parts.join(" · ");
}

std::optional<QString> weeksListedCaption(const WasteCounted& counted) {
  if (counted.earlierWeeks == 0) return std::nullopt;
  const std::int64_t earlier = counted.earlierWeeks;
  return fmt("{} listed. There {} {} more before them.", formatCount(std::ssize(counted.weeks), "week"),
             forCount(earlier, "is", "are"), earlier);
}

namespace {

// As a percentage: one decimal below 10, none from 10 up.
QString ratePercent(std::int64_t failed, std::int64_t calls) {
  const double percent = 100.0 * double(failed) / double(calls);
  return formatFixed(percent, percent < 10 ? 1 : 0) + "%";
}

}  // namespace

QString wasteStoresPhrase(const StoreIds& stores) {
  QStringList labels;
  for (const QString& store : stores) labels << historyStoreLabel(store);
  return listWithAnd(labels);
}

QString wasteSpanHeader(const WasteCounted& counted) {
  if (!counted.firstDay || !counted.lastDay) return "IMPORTED HISTORY";
  return "IMPORTED HISTORY · " +
         formatDayRange(*counted.firstDay, *counted.lastDay, {.monthFirst = true, .eachMonth = true}).toUpper();
}

QString countedHoursLine(const WasteCounted& counted) {
  const std::int64_t hours = sumOf(counted.hours, &WasteHourBin::slots);
  return fmt("{} across {} of your history.", formatCount(hours, "counted hour"), formatCount(counted.days, "day"));
}

std::optional<QString> failedShareLine(const WasteCounted& counted) {
  std::int64_t calls = 0;
  std::int64_t failed = 0;
  // The lowest and highest rate, each as the pair of counts behind it.
  std::optional<std::pair<std::int64_t, std::int64_t>> lowest, highest;
  const auto below = [](std::pair<std::int64_t, std::int64_t> a, std::pair<std::int64_t, std::int64_t> b) {
    return a.first * b.second < b.first * a.second;
  };
  for (const WasteHourBin& hour : counted.hours) {
    if (!hour.failures || *hour.failures > hour.toolCalls) continue;
    calls += hour.toolCalls;
    failed += *hour.failures;
    if (hour.toolCalls <= 0) continue;
    const std::pair<std::int64_t, std::int64_t> rate{*hour.failures, hour.toolCalls};
    if (!lowest || below(rate, *lowest)) lowest = rate;
    if (!highest || below(*highest, rate)) highest = rate;
  }
  if (calls <= 0) return std::nullopt;
  QString line =
      fmt("{} failed, {} of {} calls.", groupThousands(failed), ratePercent(failed, calls), groupThousands(calls));
  if (lowest && (below(*lowest, *highest) || below(*highest, *lowest))) {
    line += fmt(" Hour by hour it ran {} to {}.", ratePercent(lowest->first, lowest->second),
                ratePercent(highest->first, highest->second));
  }
  return line;
}

std::optional<QString> wasteClocksLine(const std::set<QString>& zones) {
  if (zones.empty()) return std::nullopt;
  const QStringList names(zones.begin(), zones.end());
  if (names.size() == 1) return "Hours on this Mac's clock, " + names.front() + ".";
  return fmt("Hours on {} clocks, {}.", numberWord(names.size()), listWithAnd(names));
}

int worstFailedHour(const WasteCounted& counted) {
  int worst = 0;
  for (const WasteHourBin& hour : counted.hours) worst = std::max(worst, hour.failures.value_or(0));
  return worst;
}

QString failedCallsBarsLabel(const WasteCounted& counted) {
  const int worst = worstFailedHour(counted);
  return worst > 0 ? fmt("FAILED CALLS · FULL BAR = {}", worst) : QString("FAILED CALLS");
}

}  // namespace tavi
