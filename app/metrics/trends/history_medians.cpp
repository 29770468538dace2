#include "app/metrics/trends/history_medians.h"

#include <cmath>

#include "app/metrics/history_index.h"
#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr int kFewestBuckets = 3;
constexpr double kSmallestChange = 0.1;

struct SampleFloor {
  int sessions;
  int days;
};

constexpr SampleFloor kWeekFloor{.sessions = 5, .days = 3};
constexpr SampleFloor kMonthFloor{.sessions = 15, .days = 10};  // For 30 days.
constexpr SampleFloor kThenNowFloor{.sessions = 20, .days = 10};

using Sessions = std::vector<const HistoricalSession*>;

// The sessions of one bucket, and how many a figure needs of them.
struct Sample {
  Sessions sessions;
  SampleFloor floor;
};

struct Measurement {
  double value;
  int count;  // Of the sessions or days behind it.
};

std::optional<Measurement> projectsADay(const Sample& sample) {
  std::map<Date, std::set<QString>> projects;
  for (const HistoricalSession* session : sample.sessions) {
    if (session->projectLabel) projects[session->at.localDate()].insert(*session->projectLabel);
  }
  if (std::ssize(projects) < sample.floor.days) return std::nullopt;
  return Measurement{*meanOf(projects, [](const auto& day) { return day.second.size(); }), int(projects.size())};
}

// Every session counts: its hours are those of its start and its last activity.
std::optional<Measurement> shareInTheEvening(const Sample& sample) {
  const int counted = int(sample.sessions.size());
  if (counted < sample.floor.sessions) return std::nullopt;
  const int late = countWhere(sample.sessions, [](const auto* session) { return session->reachedEvening(); });
  return Measurement{double(late) / counted, counted};
}

std::optional<Measurement> sessionLength(const Sample& sample) {
  std::vector<int> lengths;
  for (const HistoricalSession* session : sample.sessions) {
    if (session->activeMinutes) lengths.push_back(*session->activeMinutes);
  }
  if (std::ssize(lengths) < sample.floor.sessions) return std::nullopt;
  return Measurement{*meanMedian(lengths), int(lengths.size())};
}

struct Figure {
  const char* label;
  const char* counted;
  bool isMedian;
  double scale;
  std::optional<Measurement> (*measure)(const Sample&);
  QString (*text)(double);
};

constexpr Figure kFigures[] = {
    {"Projects a day", "days with named projects", false, 5, projectsADay,
     [](double projects) { return formatFixed(projects, 1); }},
    {"Sessions past 7pm", "sessions that counted them", false, 1, shareInTheEvening,
     [](double share) { return fmt("{}%", roundToInt(share * 100)); }},
    {"Session length", "sessions with measured minutes", true, 120, sessionLength,
     [](double minutes) { return formatMinutes(roundToInt(minutes), MinutesStyle::compact); }},
};

SampleFloor floorFor(PeriodBucket kind, PeriodWindow window) {
  if (kind == PeriodBucket::week) return kWeekFloor;
  const auto scaled = [&](int full) { return clampTo(ceilToInt(full * window.days() / 30.0), 1, full); };
  return {scaled(kMonthFloor.sessions), scaled(kMonthFloor.days)};
}

Sample sampleOf(const ImportedHistory& history, PeriodWindow window, SampleFloor floor) {
  const auto sessions = HistoryIndex::of(history).sessionsBetween(window.start, window.end.plusDays(-1));
  return {mapped(sessions, [](const HistoricalSession& session) { return &session; }), floor};
}

bool isDenseIn(const Sample& sample, const QString& store) {
  std::set<Date> days;
  for (const HistoricalSession* session : sample.sessions) {
    if (session->store == store) days.insert(session->at.localDate());
  }
  return std::ssize(days) >= sample.floor.days;
}

// Takes every store that is thin in some sample out of all of them, and names the rest.
std::vector<MedianStore> keepDenseStores(const ImportedHistory& history, std::span<Sample> samples) {
  std::vector<MedianStore> kept;
  for (const HistoryExtraction& load : history.loads()) {
    if (std::ranges::all_of(samples, [&](const Sample& sample) { return isDenseIn(sample, load.store); })) {
      if (!load.storeLabel().isEmpty()) kept.push_back({load.storeLabel(), load.store});
      continue;
    }
    for (Sample& sample : samples) {
      std::erase_if(sample.sessions, [&](const HistoricalSession* session) { return session->store == load.store; });
    }
  }
  return kept;
}

QString storeLabelsPhrase(const std::vector<MedianStore>& stores) {
  return stores.empty() ? "imported history" : listWithAnd(mapped(stores, &MedianStore::label));
}

std::optional<MedianSeries> seriesOf(const Figure& figure, PeriodBucket kind, const std::vector<Sample>& samples) {
  std::vector<double> values;
  for (const Sample& sample : samples) {
    const auto measured = figure.measure(sample);
    if (!measured) return std::nullopt;
    values.push_back(measured->value);
  }
  return MedianSeries{.label = figure.label,
                      .caption = fmt("{}{}, across {}", kPeriodBuckets.label(kind).toLower(),
                                     figure.isMedian ? " median" : "", figure.counted),
                      .values = mapped(values, [&](double value) { return clampTo(value / figure.scale, 0, 1); }),
                      .firstText = figure.text(values.front()),
                      .lastText = figure.text(values.back())};
}

int changeDirection(double then, double now) {
  if (then == 0) return now != 0;
  if (std::abs(now - then) / then < kSmallestChange) return 0;
  return now > then ? 1 : -1;
}

}  // namespace

MedianComparison buildMedianTrend(PeriodBucket kind, const ImportedHistory& history, Date today, int windowDays) {
  if (history.sessions().empty()) return {};
  const Date windowStart = today.plusDays(1 - windowDays);
  const Date earliest = history.sessions().front().at.localDate();
  const auto windows = kind == PeriodBucket::week ? sevenDayWindows(windowStart, today)
                                                  : calendarMonthWindows(std::max(windowStart, earliest), today);
  if (std::ssize(windows) < kFewestBuckets) return {};

  auto samples =
      mapped(windows, [&](PeriodWindow window) { return sampleOf(history, window, floorFor(kind, window)); });
  MedianComparison trend{.stores = keepDenseStores(history, samples)};
  for (const Figure& figure : kFigures) {
    if (auto series = seriesOf(figure, kind, samples)) trend.series.push_back(std::move(*series));
  }
  if (trend.series.empty()) return {};
  trend.storePhrase = storeLabelsPhrase(trend.stores);
  if (kind == PeriodBucket::month && earliest > windowStart) {
    const Date first = windows.front().start;
    trend.spanNote = fmt("{} months from {} {}", windows.size(), shortMonthName(first.month()), first.year());
  }
  return trend;
}

MedianFigure buildMedianThenNow(const ImportedHistory& history, Date today, int windowDays) {
  if (history.sessions().empty()) return {};
  const Date nowStart = today.plusDays(1 - windowDays);
  const Date afterAll = history.sessions().back().at.localDate().plusDays(1);
  std::array samples{sampleOf(history, {nowStart.plusDays(-windowDays), nowStart}, kThenNowFloor),
                     sampleOf(history, {nowStart, afterAll}, kThenNowFloor)};

  MedianFigure comparison{.stores = keepDenseStores(history, samples)};
  for (const Figure& figure : kFigures) {
    const auto then = figure.measure(samples[0]);
    const auto now = figure.measure(samples[1]);
    if (!then || !now) continue;
    comparison.figures.push_back({.label = figure.label,
                                  .caption = fmt("{}across {} then {} {}", figure.isMedian ? "median " : "",
                                                 then->count, now->count, figure.counted),
                                  .thenText = figure.text(then->value),
                                  .nowText = figure.text(now->value),
                                  .direction = changeDirection(then->value, now->value)});
  }
  if (comparison.figures.empty()) return {};
  comparison.storePhrase = storeLabelsPhrase(comparison.stores);
  return comparison;
}

}  // namespace tavi
