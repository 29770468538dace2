#include "app/screens/dashboard/record/year_panels.h"

#include "app/design/charts/year_painters.h"
#include "app/design/design.h"
#include "app/readings/patterns/reveal/fact_wording.h"
#include "app/screens/past_days/days_so_far_card.h"

namespace tavi {
namespace {

constexpr double kChartHeight = 128;
constexpr double kBandAlpha = 0.22;
constexpr double kDotRadius = 3.5;

}  // namespace

Widget YearLookPanel::build(Context& context) const {
  const std::vector<BusyDayBand>& bands = look.fit.bands;
  if (bands.empty()) return {};
  const Theme& theme = Theme::of(context);
  const TextStyle label = theme.monoLabel();
  const Date first = bands.front().date;
  const Date last = bands.back().date;
  const DayRangeEnds ends = formatRangeEnds(first, last);
  const auto answered =
      std::ranges::count_if(bands, [&](const BusyDayBand& band) { return look.answeredDays.contains(band.date); });
  const TextStyle muted{.size = theme.type.small, .color = theme.inkTertiary};
  const YearMoodPainter painter{.ranges = bands,
                                .answeredDays = look.answeredDays,
                                .bandColor = theme.accent.faded(kBandAlpha),
                                .dotColor = theme.accent,
                                .midlineColor = theme.line,
                                .dotRadius = kDotRadius};
  return Column{.cross = Cross::stretch}({
             Heading{look.fit.sentence.value_or("How the year looked"), theme.text.titleMedium},
             Gap{2},
             Text{modelledFromAnswers(look.fit) + " · your own answers, not ours", label},
             Gap{2},
             Text{recordSpanCaption({first, last}), label},
             Gap{16},
             Row{.cross = Cross::stretch}({
                 Column{}({Text{"Best work", label}, spacer(), Text{"Rough", label}}) | height(kChartHeight),
                 Gap{12},
                 CustomPaint{.height = kChartHeight, .painter = painter, .samePicture = samePainter<YearMoodPainter>} |
                     expanded() | announcedAs("How each day was expected to go, from best work to rough"),
             }),
             Gap{8},
             Row{}({
                 Text{ends.first, label},
                 spacer(),
                 Text{formatCount(answered, "day") + " you answered", label},
                 spacer(),
                 Text{ends.last, label},
             }),
             onCorrect
                 ? Column{.cross = Cross::stretch}({
                       Gap{16},
                       TextButton{.label = "That’s not how it went", .onPressed = onCorrect} | key("year-correct"),
                       Gap{6},
                       Text{"Answering one more day re-draws all of it.", muted},
                   })
                 : when(message, [&](const QString& text) { return Text{text, muted} | padding({.top = 16}); }),
             buildAnswerAnotherDayPrompt(ask, onPrompt),
         }) |
         key("year-look");
}

Widget OrganisationQuestionsCard::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const int questions = int(module.items.size());
  return Column{}({
             Text{"FROM YOUR ORGANISATION", theme.monoLabel({.color = theme.inkSecondary})},
             Gap{10},
             Text{"A short set of questions, the same for everyone.",
                  {.size = theme.type.cardTitle, .weight = 600, .color = theme.ink}},
             Gap{4},
             Text{formatCount(questions, "question") + ". Your answers are never shown to your employer on their own.",
                  {.size = theme.type.compactBody, .color = theme.inkSecondary}},
             Gap{14},
             Wrap{.gap = 8, .runGap = 8}({
                 FilledButton{.label = "Start", .onPressed = onStart} | key("organisation-start"),
                 TextButton{.label = "Not now", .onPressed = onNotNow, .color = theme.inkSecondary} |
                     key("organisation-not-now"),
             }),
             when(!module.attribution.isEmpty(),
                  [&] {
                    return Text{module.attribution, {.size = theme.type.note, .color = theme.inkSecondary}} |
                           padding({.top = 12});
                  }),
         }) |
         padding(20) | SurfaceCard{} | key("organisation-questions");
}

}  // namespace tavi
