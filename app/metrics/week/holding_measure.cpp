#include "app/metrics/week/holding_measure.h"

#include "app/metrics/lanes/lane_texts.h"
#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

using Days = std::vector<WeekLaneTotals>;

// The days of a week that measured holding, added up.
struct MeasuredDays {
  std::int64_t heldMinutes = 0;
  std::int64_t inFlightMinutes = 0;
  std::int64_t prompts = 0;
  QString coverage;  // ", on 3 of 5 days" when some days did not.
};

MeasuredDays measuredDaysOf(const Days& days) {
  const Days measured = filtered(days, &WeekLaneTotals::holdingMinutes);
  return {.heldMinutes = sumOf(measured, [](const WeekLaneTotals& day) { return *day.holdingMinutes; }),
          .inFlightMinutes = sumOf(measured, &WeekLaneTotals::holdingBaseMinutes),
          .prompts = sumOf(measured, &WeekLaneTotals::holdingBasePrompts),
          .coverage = measured.size() < days.size() ? fmt(", on {} of {} days", measured.size(), days.size()) : ""};
}

HoldingCaption holdingCaption(const WeekWordRow& row, const WeekLaneRecord* record, const Days& days) {
  std::optional<WeekFigureReading> reading;
  if (record && row.usual) reading = HoldingReading{row.daysAbove()};
  const MeasuredDays measured = measuredDaysOf(days);
  if (measured.inFlightMinutes == 0) return {row, "Not measured", "holding minutes", false, reading};
  const int percent = roundToInt(double(measured.heldMinutes) / double(measured.inFlightMinutes) * 100);
  return {row, fmt("{}%", percent), "of in flight" + measured.coverage, true, reading};
}

HoldingCaption vectoringCaption(const WeekWordRow& row, const WeekLaneRecord* record, const Days& days) {
  if (!record) return {row, "Not counted", "vectors"};
  VectoringReading reading;
  for (const WeekLaneTotals& day : days) reading.prompts[day.day - record->weekStart] = day.prompts;
  if (days.empty()) return {row, "Not counted", "vectors", false, reading};

  const MeasuredDays measured = measuredDaysOf(days);
  QString unit = "vectors";
  if (measured.heldMinutes != 0) {
    const int rate = roundToInt(double(measured.prompts) / (double(measured.heldMinutes) / 60));
    unit = fmt("{} per holding hour{}", rate, measured.coverage);
  }
  return {row, QString::number(sumOf(reading.prompts)), unit, true, reading};
}

HoldingCaption dispatchCaption(const WeekWordRow& row, const WeekLaneRecord* record, const Days& days) {
  if (!record) return {row, "Not counted", "sessions"};
  const int sessions = dispatchedSessionCount(record->lanes);
  const int dayCount = countWhere(days, &WeekLaneTotals::dispatchedSessions);
  const QString unit = fmt("{}, on {}", formatCount(sessions, "session"), formatCount(dayCount, "day"));
  return {row, QString::number(sessions), unit, true, DispatchReading{sessions}};
}

HoldingCaption trafficCaption(const WeekWordRow& row, const WeekLaneRecord* record) {
  if (!record || !record->hasShownLanes()) return {row, "Not placed in an hour", "in flight"};
  const QString unit = record->peakDays.empty() ? "in flight" : "in flight, " + formatWeekdayList(record->peakDays);
  return {row, QString::number(record->peakInFlight), unit, true, TrafficReading{record->peakInFlight}};
}

}  // namespace

HoldingMeasure holdingMeasureForWeek(WeekWordResult word, const WeekLaneRecord* record,
                                     std::optional<Date> lastRecordedDay) {
  const Days days = record ? laneTotalsByDay(*record) : Days();
  HoldingMeasure measure{.captions = {holdingCaption(word.rowFor(WeekWordFigure::holding), record, days),
                                      vectoringCaption(word.rowFor(WeekWordFigure::vectoring), record, days),
                                      dispatchCaption(word.rowFor(WeekWordFigure::dispatch), record, days),
                                      trafficCaption(word.rowFor(WeekWordFigure::traffic), record)},
                         .hasLaneRecord = record != nullptr};
  if (record && record->hasShownLanes()) {
    measure.peakInFlight = record->peakInFlight;
    measure.peakDays = record->peakDays;
  }
  if (lastRecordedDay < word.weekStart.plusDays(6)) measure.recordEndsOn = lastRecordedDay;
  measure.result = std::move(word);
  return measure;
}

WeekWordRecord keepWeekWordRecord(const HoldingMeasure& measure, WeekWordFigure figure, DateTime now) {
  const HoldingCaption& caption = measure.captionFor(figure);
  return {.weekStart = measure.result.weekStart,
          .answer = figure == measure.result.figure ? WeekWordAnswer::keptProposed : WeekWordAnswer::keptChosen,
          .figure = figure,
          .proposedFigure = measure.result.figure,
          .at = now,
          .daysAbove = caption.entry.daysAbove(),
          .daysRead = caption.entry.daysRead(),
          .drawnFrom = caption.reading ? storedNumbersOf(*caption.reading) : std::vector<int>()};
}

WeekWordRecord letGoWeekWordRecord(const HoldingMeasure& measure, DateTime now) {
  return {.weekStart = measure.result.weekStart,
          .answer = WeekWordAnswer::letGo,
          .proposedFigure = measure.result.figure,
          .at = now};
}

}  // namespace tavi
