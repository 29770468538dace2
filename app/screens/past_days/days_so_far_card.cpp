#include "app/screens/past_days/days_so_far_card.h"

#include "app/design/charts/year_painters.h"
#include "app/design/design.h"

namespace tavi {
namespace {

constexpr double kChartHeight = 128;

// The explanation under the prompt, in the theme's small body style.
struct ThemedText {
  QString text;
  Widget build(Context& context) const { return Text{text, Theme::of(context).text.bodySmall}; }
};

}  // namespace

QString daysSoFarAnswerCaption(const BusyDayFit& fit, const std::set<Date>& answered) {
  if (answered.empty()) return "from the record · not enough answers yet to estimate how they went";
  return fmt("{} answered · {}", answered.size(), refusalCaption(fit));
}

Widget buildAnswerAnotherDayPrompt(CalibrationAsk ask, Callback onTap) {
  if (ask == CalibrationAsk::nothingLeft || !onTap) return {};
  const bool anotherDay = ask == CalibrationAsk::anotherDay;
  return Column{.cross = Cross::stretch}({
             TextButton{.label = anotherDay ? "Add another day" : "Add challenge or threat",
                        .onPressed = std::move(onTap)},
             Gap{4},
             ThemedText{anotherDay ? "We’ll pick the day that tells us the most."
                                   : "One word each, on days you’ve already answered."},
         }) |
         padding({.top = 10});
}

Widget DaysSoFarCard::build(Context& context) const {
  if (days.size() < 2) return Widget{};
  const Theme& theme = Theme::of(context);
  const TextStyle mono = theme.monoLabel();
  const DayRangeEnds ends = formatRangeEnds(days.front().date, days.back().date);
  const TextStyle body{.size = theme.type.compactBody, .height = 1.45, .color = theme.inkSecondary};
  const DayLoadPainter painter{.points = days,
                               .answeredDays = answered,
                               .lineColor = theme.ink.withAlpha(0.55),
                               .areaColor = theme.ink.withAlpha(0.10),
                               .dotColor = theme.ink,
                               .midlineColor = theme.accent};
  Widget content = Column{.cross = Cross::stretch}({
      Heading{"Your days so far", theme.text.titleMedium},
      Gap{2},
      Text{daysSoFarAnswerCaption(fit, answered), mono},
      Gap{2},
      Text{busyDaysSpanCaption(days.front().date, days.back().date), mono} | key("days-so-far-span"),
      Gap{16},
      Row{.gap = 12, .cross = Cross::stretch}({
          Column{.justify = Justify::spaceBetween}({Text{"Heaviest", mono}, Text{"Quietest", mono}}),
          CustomPaint{.height = kChartHeight, .painter = painter, .samePicture = samePainter<DayLoadPainter>} |
              announcedAs("Your busy days from the quietest to the heaviest, the answered ones ringed") | expanded(),
      }) | tavi::height(kChartHeight),
      Gap{8},
      Row{}({Text{ends.first, mono}, spacer(), Text{ends.last, mono}}),
      when(onAsk ? std::optional<QString>() : note,
           [&](const QString& text) { return Text{text, body} | padding({.top = 16}); }),
      when(bool(onAsk),
           [&] {
             return Column{.cross = Cross::stretch}({
                 Gap{16},
                 FilledButton{.label = "Tell us about a few days", .onPressed = onAsk} | key("days-so-far-ask"),
                 Gap{6},
                 Text{"A handful of answers is enough to estimate the rest.", body},
             });
           }),
      buildAnswerAnotherDayPrompt(nextAsk, onAnswerAnotherDay),
  });
  return (framed ? std::move(content) | padding(20) | SurfaceCard{} : std::move(content)) | key("days-so-far");
}

}  // namespace tavi
