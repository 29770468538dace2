#include "app/screens/past_days/last_month_payoff.h"

#include "app/account/account_services.h"
#include "app/account/usage/screen_events.h"
#include "app/design/charts/year_painters.h"
#include "app/design/design.h"
#include "app/design/scenes/reveal/reveal_scene.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/past_days/import_walk.h"
#include "app/state/import_walk_state.h"
#include "app/state/record_readings.h"
#include "app/state/settings_state.h"
#include "app/state/state_areas.h"
#include "base/lists.h"
#include "base/numbers.h"

namespace tavi {
namespace {

constexpr double kColumnWidth = 860;
constexpr double kTextWidth = 620;
constexpr double kChartHeight = 168;
constexpr double kBandAlpha = 0.28;
constexpr double kDotRadius = 3.5;
constexpr int kWalkRounds = 2;

TextStyle titleStyle() {
  return {.family = FontFamily::display, .size = Theme::type.display, .weight = 500, .color = sceneInk};
}
TextStyle bodyStyle() {
  return {.family = FontFamily::sans, .size = Theme::type.leadIn, .height = 1.55, .color = sceneMist};
}

Widget body(const QString& text) { return Text{text, bodyStyle()} | maxWidth(kTextWidth); }
Widget caption(const QString& text) { return Text{text, monoCaption({.size = Theme::type.monoHeader})}; }

// The bands of the days that the month holds.
std::vector<BusyDayBand> monthBands(const LastMonthShape& shape) {
  if (shape.days.empty()) return {};
  const DayRun month{shape.days.front().date, shape.days.back().date};
  return filtered(shape.fit.bands, [&](const BusyDayBand& band) { return month.contains(band.date); });
}

QString answersLine(const LastMonthShape& shape) {
  if (!shape.fit.bands.empty()) return modelledFromAnswers(shape.fit);
  if (shape.answeredDays.empty()) return "from the record · not enough answers yet to estimate how they went";
  return fmt("{} answered · {}", shape.answeredDays.size(), refusalCaption(shape.fit));
}

QString leadLine(const LastMonthShape& shape, bool modelled) {
  const QString days = formatCount(shape.dayCount(), "day");
  if (modelled) {
    return fmt(
        "{} of work, each placed by how busy it was. From what you said of the days you answered, this is how "
        "the rest most likely went.",
        days);
  }
  return fmt(
      "{} of work, from the quietest to the heaviest. A few answers more and Tavi can say how the rest most "
      "likely went.",
      days);
}

// "The heaviest run was 3 Mar – 7 Mar." and, with a model, how such days tend to go on the 1 to 5 scale.
QString stretchLine(const LastMonthShape& shape) {
  const DayRun& run = shape.heaviestStretch->days;
  QString line = fmt("The heaviest run was {}.", formatDayRange(run.start, run.end, {.eachMonth = true}));
  if (const auto& expected = shape.expectation) {
    line += fmt(" Days like those went about {} out of 5 for you, against {} on your days overall.",
                formatFixed(expected->rangeCenter, 1), formatFixed(expected->overallCenter, 1));
  }
  return line;
}

Widget chart(const LastMonthShape& shape, const std::vector<BusyDayBand>& bands) {
  const TextStyle label = monoCaption({.size = Theme::type.monoDetail});
  const bool modelled = !bands.empty();
  const DayRangeEnds ends = formatRangeEnds(shape.days.front().date, shape.days.back().date);
  const Widget painted =
      modelled ? Widget(CustomPaint{.height = kChartHeight,
                                    .painter = YearMoodPainter{.ranges = bands,
                                                               .answeredDays = shape.answeredDays,
                                                               .bandColor = sceneAccent.faded(kBandAlpha),
                                                               .dotColor = sceneAccent,
                                                               .midlineColor = sceneSlate,
                                                               .dotRadius = kDotRadius}} |
                        announcedAs("How each day of the last month was expected to go, from best work to rough"))
               : Widget(CustomPaint{.height = kChartHeight,
                                    .painter = DayLoadPainter{.points = shape.days,
                                                              .answeredDays = shape.answeredDays,
                                                              .lineColor = sceneInk.withAlpha(0.55),
                                                              .areaColor = sceneInk.withAlpha(0.10),
                                                              .dotColor = sceneInk,
                                                              .midlineColor = sceneAccent}} |
                        announcedAs("How busy each day of the last month was, the answered ones ringed"));
  return Column{.cross = Cross::stretch}({
      Row{.gap = 12, .cross = Cross::stretch}({
          Column{.justify = Justify::spaceBetween}(
              {Text{modelled ? "Best work" : "Heaviest", label}, Text{modelled ? "Rough" : "Quietest", label}}),
          painted | expanded(),
      }) | tavi::height(kChartHeight),
      Gap{8},
      Row{}({Text{ends.first, label}, spacer(), Text{ends.last, label}}),
  });
}

Widget askBlock(const LastMonthShape& shape, const std::function<void(std::vector<ImportBeat>)>& onClose) {
  if (shape.askDays.empty()) {
    return FilledButton{.label = "Done", .onPressed = [onClose] { onClose({}); }, .color = sceneCobalt} |
           key("last-month-done");
  }
  Widgets days;
  for (const ImportBeat& beat : shape.askDays) {
    days.push_back(
        Text{beat.sentence, {.size = Theme::type.cardTitle, .weight = 600, .height = 1.4, .color = sceneInk}} |
        padding({.bottom = 6}));
  }
  const std::vector<ImportBeat> asked = shape.askDays;
  return Column{}({
             caption(forCount(shape.askDays.size(), "ONE DAY OF THAT RUN HAS NO ANSWER YET",
                              fmt("{} DAYS OF THAT RUN HAVE NO ANSWER YET",
                                  numberWord(std::int64_t(shape.askDays.size())).toUpper()))),
             Gap{10},
             Column{}(std::move(days)),
             Gap{8},
             body("Only you know how they went, and each answer sharpens the rest."),
             Gap{22},
             Row{.shrink = true}({
                 FilledButton{.label = forCount(asked.size(), "Answer it", "Answer them"),
                              .onPressed = [onClose, asked] { onClose(asked); },
                              .color = sceneCobalt} |
                     key("last-month-ask"),
                 Gap{14},
                 TextButton{.label = "Not now", .onPressed = [onClose] { onClose({}); }, .color = sceneMist} |
                     key("last-month-not-now"),
             }),
         }) |
         key("last-month-asks");
}

}  // namespace

Widget LastMonthPayoffView::build(Context&) const {
  const LastMonthShape& month = *shape;
  const auto close = onClose;
  if (month.days.empty()) {
    return Column{}({
               Text{"THE LAST MONTH", monoCaption()},
               Gap{18},
               Heading{"No work in the last month", titleStyle()},
               Gap{12},
               body("The record holds no day of work in the last thirty, so there is nothing to place yet."),
               Gap{24},
               FilledButton{.label = "Done", .onPressed = [close] { close({}); }, .color = sceneCobalt} |
                   key("last-month-done"),
           }) |
           padding({56, 36, 56, 40}) | ScrollView{} | Box{.color = sceneNight} | key("last-month");
  }
  const std::vector<BusyDayBand> bands = monthBands(month);
  const bool modelled = !bands.empty();
  return Column{.cross = Cross::stretch}({
             Row{}({
                 Text{"THE LAST MONTH", monoCaption()} | expanded(),
                 TextButton{.label = "Close", .onPressed = [close] { close({}); }, .color = sceneMist} |
                     key("last-month-close"),
             }) | padding({28, 20, 28, 0}),
             Column{.cross = Cross::stretch}({
                 Heading{modelled ? month.fit.sentence.value_or("How your last month went")
                                  : QString("How busy your last month was"),
                         titleStyle()} |
                     maxWidth(kColumnWidth),
                 Gap{12},
                 body(leadLine(month, modelled)),
                 Gap{14},
                 caption(answersLine(month)),
                 Gap{2},
                 caption(busyDaysSpanCaption(month.days.front().date, month.days.back().date)),
                 Gap{24},
                 chart(month, bands),
                 when(month.heaviestStretch.has_value(),
                      [&] { return body(stretchLine(month)) | padding({.top = 22}) | key("last-month-stretch"); }),
                 Gap{28},
                 askBlock(month, close),
             }) | maxWidth(kColumnWidth) |
                 padding({56, 36, 56, 40}) | ScrollView{} | expanded(),
         }) |
         Box{.color = sceneNight} | key("last-month");
}

Task<std::vector<ImportBeat>> showLastMonthPayoff(Context& context, StateAreas& controller, bool offerDays) {
  const LastMonthShape& read = controller.recordReadings().lastMonthShape();
  if (!read.isWorthOffering()) co_return {};
  auto shape = std::make_shared<LastMonthShape>(read);
  // A day the walk has left as a gap or skipped is not asked about again.
  shape->askDays = offerDays ? unansweredWalkBeats(shape->askDays, controller.importWalk().importWalkAnswers())
                             : std::vector<ImportBeat>{};
  SettingsState& settings = controller.settings();
  trackInsightSurfaced(controller.account().usage, controller.account().settings,
                       {.type = "import_payoff",
                        .surface = "import_payoff",
                        .hoursSinceInstall = settings.fmiReachedAt() ? std::nullopt : settings.hoursSinceInstall(),
                        .tier = "guest"});
  const std::optional<std::vector<ImportBeat>> next = co_await showDialog<std::vector<ImportBeat>>(
      context,
      [shape = std::shared_ptr<const LastMonthShape>(shape)](std::function<void(std::vector<ImportBeat>)> close)
          -> Widget { return LastMonthPayoffView{.shape = shape, .onClose = close}; },
      {.barrier = sceneNight,
       .dismissible = false,
       .fullWindow = true,
       .transition = 240ms,
       .label = "The last month"});
  co_return next.value_or(std::vector<ImportBeat>{});
}

Task<> startImportWalk(Context& context, StateAreas& controller, std::vector<ImportBeat> days) {
  const auto worthIt = [&controller] { return controller.recordReadings().lastMonthShape().isWorthOffering(); };
  for (int round = 0; round < kWalkRounds && !days.empty(); ++round) {
    const bool walked = co_await openImportWalk(context, controller, std::move(days), worthIt);
    if (!walked || controller.importWalk().importWalkClosed()) co_return;
    days = co_await showLastMonthPayoff(context, controller, round + 1 < kWalkRounds);
  }
}

}  // namespace tavi
