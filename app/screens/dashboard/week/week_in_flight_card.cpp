#include "app/screens/dashboard/week/week_in_flight_card.h"

#include "app/design/charts/week_figure_line.h"
#include "app/design/charts/week_strip.h"
#include "app/design/design.h"
#include "app/metrics/week/week_word_sentences.h"
#include "app/readings/patterns/rhythm/kept_bird.h"

namespace tavi {
namespace {

constexpr double kWordTile = 84;
constexpr double kFigureTile = 64;
constexpr double kKeptTile = 44;

TextStyle kickerStyle(const Theme& theme) {
  return {.family = FontFamily::mono, .size = theme.type.monoDetail, .letterSpacing = 1.1, .color = theme.inkSecondary};
}

TextStyle titleStyle(const Theme& theme) {
  return {.family = FontFamily::serif, .size = theme.type.headline, .height = 1.2, .color = theme.ink};
}

Widget sentenceLine(const std::array<QString, 3>& parts, const Theme& theme) {
  const TextStyle body{.size = theme.type.cardBody, .height = 1.45, .color = theme.inkSecondary};
  return RichText{.spans = {{.text = parts[0], .style = body},
                            {.text = parts[1], .style = body.with({.weight = 600, .color = theme.ink})},
                            {.text = parts[2], .style = body}}} |
         key("week-in-flight-sentence");
}

Widget keptWeeksStrip(const std::array<InFlightMeasure, 8>& weeks, const Theme& theme) {
  Widgets cells;
  for (const InFlightMeasure& week : weeks) {
    const Widget tile = week.reading ? Widget(WeekFigureLine{*week.reading, weekFigureStyle(), kKeptTile})
                                     : Widget(Box{.width = kKeptTile,
                                                  .height = kKeptTile,
                                                  .radius = theme.radius.control,
                                                  .border = Border{theme.line}});
    cells.push_back(Column{.gap = 4, .cross = Cross::center}({
        tile,
        Text{formatDayMonth(week.week),
             {.family = FontFamily::mono,
              .size = theme.type.monoBadge,
              .letterSpacing = 0.4,
              .color = theme.inkSecondary}},
    }));
  }
  return Wrap{.gap = 6, .runGap = 6, .cross = Cross::end}(std::move(cells)) | padding(0, 18, 0, 0) |
         key("week-in-flight-kept-weeks");
}

Widget wordBody(const WeekInFlightCard& card, WeekWordFigure word, const Theme& theme) {
  const WeekWordResult& decision = card.measure.result;
  const bool keptCounts = card.kept && card.kept->figure;
  std::optional<WeekFigureReading> reading;
  std::optional<std::array<QString, 3>> sentence;
  if (keptCounts) {
    reading = readWeekFigures(*card.kept->figure, card.kept->drawnFrom);
    if (const auto text = figureUsualSentence(*card.kept)) {
      sentence = splitAroundFraction(
          *text, fmt("{} of {}", card.kept->daysAbove.value_or(0), card.kept->daysRead.value_or(0)));
    }
  } else if (decision.figure) {
    reading = card.measure.captionFor(*decision.figure).reading;
    const WeekWordRow& row = decision.rowFor(*decision.figure);
    if (const auto text = figureAboveUsualSentence(row))
      sentence = splitAroundFraction(*text, fmt("{} of {}", row.daysAbove(), row.daysRead()));
  }
  const QString label = kWeekWordFigures.label(word);
  const QString title = keptCounts ? label + ", kept " + keptAimLabel(card.kept->at.localDate()) : label;

  return Column{}({
      Row{.gap = 0}({
          when(reading,
               [&](const WeekFigureReading& shown) {
                 return WeekFigureLine{shown, weekFigureStyle(), kWordTile} | padding(0, 0, 16, 0);
               }),
          Column{}({
              Heading{weekInFlightKicker(decision.weekStart).toUpper(), kickerStyle(theme)},
              Gap{4},
              Text{title, titleStyle(theme)} | key("week-in-flight-title"),
              when(sentence, [&](const auto& parts) { return Column{}({Gap{4}, sentenceLine(parts, theme)}); }),
          }) | expanded(),
      }),
      keptCounts ? keptWeeksStrip(card.keptWeeks, theme) : Widget(weekStripOf(card.measure, word)),
  });
}

Widget noWordBody(const WeekInFlightCard& card, const Theme& theme) {
  const Date start = card.measure.result.weekStart;
  Widgets tiles;
  for (const HoldingCaption& caption : card.measure.captions) {
    if (caption.reading) tiles.push_back(WeekFigureLine{*caption.reading, weekFigureStyle(), kFigureTile});
  }
  return Column{}({
      when(!tiles.empty(), [&] { return Wrap{.gap = 8, .runGap = 8}(std::move(tiles)) | padding(0, 0, 0, 14); }),
      Heading{weekInFlightKicker(start).toUpper(), kickerStyle(theme)},
      Gap{4},
      Text{weekSpanLabel(start, start.plusDays(6)), titleStyle(theme)} | key("week-in-flight-title"),
      Gap{4},
      Text{weekWordBasisSentence(card.measure),
           {.size = theme.type.cardBody, .height = 1.45, .color = theme.inkSecondary}} |
          key("week-in-flight-sentence"),
      weekStripOf(card.measure, std::nullopt),
  });
}

}  // namespace

std::optional<WeekWordFigure> weekInFlightWord(const HoldingMeasure& measure,
                                               const std::optional<WeekWordRecord>& kept) {
  return kept ? kept->figure : measure.result.figure;
}

QString weekInFlightKicker(Date weekStart) {
  return "The week in flight · " + formatDaysFromTo(weekStart, weekStart.plusDays(6));
}

std::array<QString, 3> splitAroundFraction(const QString& sentence, const QString& fraction) {
  const auto at = fraction.isEmpty() ? -1 : sentence.indexOf(fraction);
  if (at < 0) return {sentence, {}, {}};
  return {sentence.left(at), fraction, sentence.mid(at + fraction.size())};
}

Widget WeekInFlightCard::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const auto word = weekInFlightWord(measure, kept);
  return (word ? wordBody(*this, *word, theme) : noWordBody(*this, theme)) | padding(20, 18) |
         SurfaceCard{.border = Border{theme.line}};
}

}  // namespace tavi
