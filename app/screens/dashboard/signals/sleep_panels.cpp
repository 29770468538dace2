#include "app/screens/dashboard/signals/sleep_panels.h"

#include "app/design/charts/sleep_charts.h"
#include "app/design/design.h"

namespace tavi {
namespace {

constexpr double kCountsHeight = 44;
constexpr double kNightBeforeHeight = 68;
constexpr double kRangeHeight = 72;
constexpr double kDotBleed = 4;

const ProseStyles& styleOf(const Context& context, const std::optional<ProseStyles>& style) {
  return style ? *style : Theme::of(context).prose;
}

TextStyle subLineStyle(const ProseStyles& style) { return style.labelStyle.with({.color = style.mutedInk}); }

std::vector<std::optional<double>> hoursOf(const SleepNights& nights) {
  std::vector<std::optional<double>> hours;
  for (const SleepNight& night : nights.readings) hours.push_back(night.hours);
  return hours;
}

std::vector<Date> daysOf(const SleepNights& nights) {
  std::vector<Date> days;
  for (const SleepNight& night : nights.readings) days.push_back(night.day);
  return days;
}

Widget sleepChart(const SleepNights& nights, double padding, double height, const ProseStyles& style) {
  const auto scale = sleepScale(nights, padding);
  if (!scale) return ChartPlaceholder{sleepPanelText::kNotRecorded, height, style};
  const auto range = shownRange(nights);
  return CustomPaint{.height = height,
                     .painter = SleepNightsPainter{.hours = hoursOf(nights),
                                                   .low = scale->low,
                                                   .high = scale->high,
                                                   .band = range ? std::optional(std::pair{range->low, range->high})
                                                                 : std::nullopt,
                                                   .mark = style.ink},
                     .samePicture = samePainter<SleepNightsPainter>,
                     .bleed = kDotBleed} |
         decorative();
}

}  // namespace

Widget PanelLabelRow::build(Context& context) const {
  const ProseStyles& prose = styleOf(context, style);
  return Row{.gap = 10, .cross = Cross::start}({
      Text{label, prose.labelStyle},
      when(subLine, [&](const QString& line) { return Text{line, subLineStyle(prose)} | expanded(); }),
  });
}

Widget ChartPlaceholder::build(Context& context) const {
  const ProseStyles& prose = styleOf(context, style);
  return Stack{
      .alignment = Alignment::center,
      .children = {
          CustomPaint{
              .height = height, .painter = EmptyChartPainter{prose.ink}, .samePicture = samePainter<EmptyChartPainter>},
          Text{text, subLineStyle(prose)},
      }};
}

Widget SleepNotRecordedState::build(Context& context) const {
  const ProseStyles& prose = styleOf(context, style);
  return Column{.gap = 6, .cross = Cross::stretch}({
      CustomPaint{.painter = SleepNotRecordedPainter{prose.ink}, .samePicture = samePainter<SleepNotRecordedPainter>} |
          expanded(),
      Text{sleepPanelText::kNotRecorded, subLineStyle(prose)},
  });
}

Widget SleepCountsRow::build(Context& context) const {
  const ProseStyles& prose = styleOf(context, style);
  std::vector<std::optional<int>> counts;
  for (const NightBeforeRow& row : week.rows) counts.push_back(row.*count);
  const bool any = std::ranges::any_of(counts, [](const auto& value) { return value.has_value(); });
  return Column{.gap = 4, .cross = Cross::stretch}({
      PanelLabelRow{label, countsSubLine(week, count), prose},
      any ? Widget(CustomPaint{.height = kCountsHeight,
                               .painter = NightBeforeCountsPainter{counts, prose.ink, subLineStyle(prose)},
                               .samePicture = samePainter<NightBeforeCountsPainter>} |
                   decorative())
          : Widget(ChartPlaceholder{sleepPanelText::kNotCollected, kCountsHeight, prose}),
  });
}

Widget WeekdayAxis::build(Context& context) const {
  const ProseStyles& prose = styleOf(context, style);
  Widgets cells;
  for (const Date day : days) {
    cells.push_back(Text{weekdayAxisLabel(day), subLineStyle(prose), 1, TextAlign::center} | expanded());
  }
  return Row{}(std::move(cells)) | decorative();
}

Widget NightBeforePanel::build(Context& context) const {
  if (week.rows.empty()) return {};
  const ProseStyles& prose = styleOf(context, style);
  const SleepNights nights = week.nights();
  std::vector<Date> days;
  for (const NightBeforeRow& row : week.rows) days.push_back(row.day);
  const auto note = nightBeforeScaleNote(week);
  const auto footnote = nightBeforeFootnote(week);
  return Column{.cross = Cross::stretch}({
      Text{sleepPanelText::kNightBeforeTitle, prose.labelStyle},
      Gap{14},
      PanelLabelRow{sleepPanelText::kNightBeforeLabel, sleepSubLine(nights), prose},
      Gap{4},
      sleepChart(nights, kNightBeforePadding, kNightBeforeHeight, prose),
      Gap{18},
      SleepCountsRow{sleepPanelText::kReworkLabel, week, &NightBeforeRow::rework, prose},
      Gap{18},
      SleepCountsRow{sleepPanelText::kCompactionsLabel, week, &NightBeforeRow::compactions, prose},
      Gap{6},
      WeekdayAxis{days, prose},
      Gap{10},
      when(note, [&](const QString& text) { return Text{text, subLineStyle(prose)}; }),
      when(footnote,
           [&](const QString& text) {
             return Text{text, prose.bodyStyle.with({.color = prose.mutedInk})} | padding({.top = 14});
           }),
  });
}

Widget SleepRangePanel::build(Context& context) const {
  if (!nights || nights->recordedCount() == 0) return {};
  const ProseStyles& prose = styleOf(context, style);
  return Column{.cross = Cross::stretch}({
      Text{sleepPanelText::kRangeTitle, prose.labelStyle},
      Gap{14},
      PanelLabelRow{sleepPanelText::kRangeLabel, sleepSubLine(*nights), prose},
      Gap{4},
      sleepChart(*nights, kSleepRangePadding, kRangeHeight, prose),
      Gap{18},
      WeekdayAxis{daysOf(*nights), prose},
  });
}

}  // namespace tavi
