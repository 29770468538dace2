#include "app/screens/day/chart/day_chart.h"
#include "app/screens/day/chart/day_chart_rows.h"
#include "base/lists.h"
#include "base/numbers.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

QString clockText(int minute) { return formatClock(minute, ClockStyle::twelveHour); }

template <class Items, class TextOf>
QString commaList(const Items& items, TextOf textOf) {
  QStringList texts;
  for (const auto& item : items) texts << std::invoke(textOf, item);
  return texts.join(", ");
}

QString describeSeries(const DayChartSeries& series) {
  const auto& samples = series.samples;
  const auto values = [&](double low, double high) {
    return fmt("{} to {} {}", roundToInt64(low), roundToInt64(high), series.unit);
  };
  QString text = fmt("{}: {} between {} and {}, ranging {}", series.label, formatCount(samples.size(), "reading"),
                     formatClock(samples.front().minute, ClockStyle::twelveHour),
                     formatClock(samples.back().minute, ClockStyle::twelveHour),
                     values(minBy(samples, &DayChartSample::avg)->avg, maxBy(samples, &DayChartSample::avg)->avg));
  if (const std::size_t gaps = series.stretches().size() - 1; gaps > 0) text += ", with " + formatCount(gaps, "gap");
  if (series.usual) text += ". Your usual range is " + values(series.usual->low, series.usual->high);
  return text;
}

QStringList describeBand(const QString& label, std::span<const MinuteSpan> spans) {
  if (spans.empty()) return {};
  return {fmt("{} {} to {}{}", label, formatClock(spans.front().startMinute, ClockStyle::twelveHour),
              formatClock(spans.back().endMinute, ClockStyle::twelveHour),
              spans.size() > 1 ? fmt(", in {} stretches", spans.size()) : QString())};
}

QStringList describeFriction(const DayChartData& work) {
  if (work.frictionWindows.empty()) return {};
  const auto windowText = [](MinuteSpan span) {
    return fmt("{} to {}", formatClock(span.startMinute, ClockStyle::twelveHour),
               formatClock(span.endMinute, ClockStyle::twelveHour));
  };
  QStringList sentences{fmt("Session friction was collected {}{}", commaList(work.frictionWindows, windowText),
                            work.frictionEvents.empty() ? ", and none was recorded" : "")};
  for (const auto& kind : kWorkFrictions) {
    const auto events =
        filtered(work.frictionEvents, [&](const FrictionEvent& event) { return event.kind == kind.value; });
    if (events.empty()) continue;
    sentences << fmt("{} at {}", kind.label, commaList(mapped(events, &FrictionEvent::minute), clockText));
  }
  return sentences;
}

QStringList describeWork(const DayChartData& work) {
  QStringList sentences;
  if (const auto rows = buildProjectRows(work); !rows.empty()) {
    sentences << "Work by project, most first: " + commaList(rows, &DayChartProjectRow::label);
  }
  if (!work.calendarBlocks.empty()) sentences << formatCount(work.calendarBlocks.size(), "calendar block");
  return sentences + describeFriction(work);
}

}  // namespace

QString describeDayChart(const DayChart& chart) {
  QStringList sentences;
  for (const DayChartSeries& series : chart.series) {
    if (!series.samples.empty()) sentences << describeSeries(series);
  }
  sentences << describeBand("Asleep", chart.asleep) << describeBand("Workout", chart.workouts);
  if (!chart.checkInMinutes.empty()) sentences << "Check-ins at " + commaList(chart.checkInMinutes, clockText);
  if (const DayChartData* work = chart.work()) sentences << describeWork(*work);
  return sentences.empty() ? "No readings for this day" : sentences.join(". ");
}

}  // namespace tavi
