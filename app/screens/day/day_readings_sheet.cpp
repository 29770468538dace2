#include "app/screens/day/day_readings_sheet.h"

#include "app/account/account_services.h"
#include "app/account/sources/work_demand_source.h"
#include "app/design/design.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/day/chart/day_chart.h"
#include "app/state/check_in_state.h"
#include "app/state/day_trace.h"
#include "app/state/readings.h"
#include "app/state/state_areas.h"
#include "base/clock.h"
#include "base/lists.h"
#include "base/wording.h"

namespace tavi {
namespace {

// The chart is dark in both themes.
ProseStyles readingsSheetChartStyles(const Theme& theme) {
  const SurfacePalette& dark = surfacePalette(Brightness::dark);
  return {.ink = dark.ink,
          .mutedInk = dark.inkSecondary,
          .panel = Color::rgb(0x161719),
          .rule = theme.line,
          .labelStyle = dark.monoLabel(),
          .figureStyle = dark.mono({.size = theme.type.monoDetail}),
          .bodyStyle = {.size = theme.type.caption, .height = 1.4, .color = dark.inkSecondary}};
}

QString readingsExplanation(const DayChart& chart) {
  QString text =
      "From your phone's Health pairing, at the spacing the readings were recorded. Gaps are gaps — times nothing was "
      "measured.";
  QStringList sparse;
  for (const DayChartSeries& series : chart.series) {
    if (!series.isDense() && !sparse.contains(series.label)) sparse << series.label;
  }
  if (!sparse.empty()) {
    text +=
        fmt(" {} {} recorded a few times a day, so they stay as points. Joining them would draw values your watch "
            "never took.",
            listWithAnd(sparse), forCount(std::ssize(sparse), "is", "are"));
  }
  if (chart.work()) {
    text +=
        " The work lane is different: it comes from your connected AI tools' own telemetry — the demand your readings "
        "sat inside, not a measurement of you.";
  }
  return text + " This shows what happened, not why.";
}

QString statusLine(const std::optional<DayTraceResult>& result) {
  if (!result) return "Reading your day…";
  if (result->status == DayTraceStatus::unreachable) {
    return "This Mac could not reach your day just now. Nothing is missing; try again in a moment.";
  }
  if (result->status == DayTraceStatus::notSynced) {
    return "No readings have reached this Mac. Physiology is measured by your phone. Pair Apple Health there and turn "
           "on sync, and the days you have already recorded will follow.";
  }
  return "No readings for this day. Days without one stay empty rather than being filled in.";
}

struct DayReadingsSheet {
  Date day;

  static StatePtr createState();
};

class DayReadingsSheetState final : public State<DayReadingsSheet> {
  StateAreas& controller() const { return TaviControllerScope::read(context()); }

  void init() override { tasks().start(load(widget().day)); }

  Task<> load(Date day) {
    set(result_, co_await loadDayTrace(controller(), day));
    if (result_->series.empty()) co_return;
    AccountServices& account = controller().account();
    const WorkDemandSource source{account.toolTelemetry, WorkContextRegistry(), &account.calendar};
    set(work_, co_await source.forDay(day));
  }

  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    const Widget heading = Row{}({
        oneLine(readingsSheetTitle(widget().day, context.clock().today()), theme.display(theme.type.sheetTitle)) |
            expanded(),
        IconButton{.icon = Icon::close,
                   .tooltip = "Close",
                   .onPressed = [&context] { closeDialog(context); },
                   .size = 16,
                   .color = theme.inkSecondary},
    });
    return Dialog{
        .width = 760, .padding = {20, 18}, .child = Column{.gap = 12, .cross = Cross::stretch}({heading, body(theme)})};
  }

  Widget body(const Theme& theme) const {
    const TextStyle prose{.size = theme.type.caption, .height = 1.45, .color = theme.inkSecondary};
    if (!result_ || result_->series.empty()) return Text{statusLine(result_), prose} | padding(0, 28);
    const DayChart chart{result_->series, work_, checkInMinutes(controller().checkIns().onDay(widget().day)),
                         readingsSheetChartStyles(theme)};
    return Widgets{chart | Themed{buildAppTheme(Brightness::dark)}, Text{readingsExplanation(chart), prose}};
  }

  std::optional<DayTraceResult> result_;
  std::optional<DayChartData> work_;
};

StatePtr DayReadingsSheet::createState() { return std::make_unique<DayReadingsSheetState>(); }

}  // namespace

void openDayReadings(Context& context, Date day) {
  showDialog(context, DayReadingsSheet{day}, {.barrier = Color::black.withAlpha(0.45), .label = "Readings"});
}

std::vector<int> checkInMinutes(std::span<const CheckIn> checkIns) {
  std::vector<int> minutes;
  for (const CheckIn& checkIn : checkIns) {
    if (checkIn.hasHour()) minutes.push_back(checkIn.at.toLocal().minuteOfDay());
  }
  return minutes;
}

QString readingsSheetTitle(Date day, Date today) {
  if (day == today) return "Today";
  const QString title = fmt("{} {}", day.day(), monthName(day.month()));
  return day.year() == today.year() ? title : fmt("{} {}", title, day.year());
}

}  // namespace tavi
