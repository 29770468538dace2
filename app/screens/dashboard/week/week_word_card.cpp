#include "app/screens/dashboard/week/week_word_card.h"

#include "app/design/charts/week_figure_line.h"
#include "app/design/charts/week_strip.h"
#include "app/design/design.h"
#include "app/metrics/week/week_word_sentences.h"
#include "app/readings/patterns/rhythm/kept_bird.h"
#include "app/screens/dashboard/week/week_in_flight_card.h"

namespace tavi {
namespace {

constexpr double kTile = 84;

class WeekWordCardState final : public State<WeekWordCard> {
  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    const HoldingMeasure& measure = widget().measure;
    const auto& kept = widget().kept;
    const auto shown = weekInFlightWord(measure, kept);
    const bool keptCounts = kept && kept->answer != WeekWordAnswer::letGo;
    const Date start = measure.result.weekStart;

    std::optional<WeekFigureReading> reading;
    if (shown) reading = keptCounts ? readWeekFigures(*shown, kept->drawnFrom) : measure.captionFor(*shown).reading;
    // The word's days against the usual, then what the word rests on or why there is none.
    std::optional<QString> sentence;
    if (shown)
      sentence = keptCounts ? figureUsualSentence(*kept) : figureAboveUsualSentence(measure.result.rowFor(*shown));
    const QString basis = weekWordBasisSentence(measure);
    QString headline = weekSpanLabel(start, start.plusDays(6));
    if (shown) headline = kWeekWordFigures.label(*shown);
    if (shown && kept) headline += ", kept " + keptAimLabel(kept->at.localDate());

    const Widget face = Row{.cross = Cross::start}({
        when(reading,
             [&](const WeekFigureReading& of) {
               return WeekFigureLine{of, weekFigureStyle(), kTile} | padding(0, 0, 18, 0);
             }),
        Column{}({
            Heading{("The week in flight · " + formatDayRange(start, start.plusDays(6))).toUpper(),
                    theme.monoLabel({.color = theme.inkSecondary})},
            Gap{6},
            Text{headline,
                 theme.display(theme.type.headline).with({.weight = 500, .height = 1.25, .color = theme.ink})} |
                key("week-word-headline"),
            when(sentence,
                 [&](const QString& text) {
                   return Column{}(
                       {Gap{6}, Text{text, {.size = theme.type.cardBody, .height = 1.45, .color = theme.inkSecondary}} |
                                    key("week-word-sentence")});
                 }),
            when(!basis.isEmpty(),
                 [&] {
                   return Column{}(
                       {Gap{sentence ? 2.0 : 6.0},
                        Text{basis, {.size = theme.type.cardBody, .height = 1.45, .color = theme.inkSecondary}} |
                            key("week-word-basis")});
                 }),
        }) | expanded(),
    });
    return Column{}({
               face,
               weekStripOf(measure, shown),
               when(weekWordAnswerOpen(measure),
                    [&] {
                      return Column{}({
                          Gap{14},
                          changing_ ? chooser(theme) : answers(theme),
                          when(!failure_.isEmpty(), [&] { return ErrorLine{failure_} | padding({.top = 8}); }),
                      });
                    }),
           }) |
           padding(20) | SurfaceCard{.border = Border{theme.line}};
  }

  Widget answers(const Theme& theme) {
    const WeekWordFigure proposed = *widget().measure.result.figure;
    return Wrap{.gap = 4}({
        TextButton{.label = "Keep " + kWeekWordFigures.label(proposed),
                   .onPressed = [this, proposed] { keep(proposed); },
                   .color = theme.inkSecondary} |
            key("week-word-keep"),
        when(!collectWeekDayRecords(widget().measure).empty(),
             TextButton{
                 .label = "Another word", .onPressed = [this] { set(changing_, true); }, .color = theme.inkSecondary} |
                 key("week-word-another")),
        TextButton{.label = "Let it go", .onPressed = [this] { letGo(); }, .color = theme.inkSecondary} |
            key("week-word-let-go"),
    });
  }

  Widget chooser(const Theme& theme) {
    const WeekWordResult& result = widget().measure.result;
    Widgets rows;
    for (const WeekWordFigure figure : collectWeekDayRecords(widget().measure)) {
      const WeekWordRow& row = result.rowFor(figure);
      rows.push_back(Text{*usualComparisonCaption(figure, row.daysRead(), row.daysAbove()),
                          {.size = theme.type.compactBody, .height = 1.45, .color = theme.inkSecondary}});
      rows.push_back(TextButton{.label = "Keep " + kWeekWordFigures.label(figure),
                                .onPressed = [this, figure] { keep(figure); },
                                .color = theme.inkSecondary} |
                     key("week-word-keep-" + kWeekWordFigures.id(figure)));
      rows.push_back(Gap{6});
    }
    rows.push_back(TextButton{.label = "Go back", .onPressed = [this] { set(changing_, false); }} |
                   key("week-word-back"));
    return Column{}(std::move(rows));
  }

  void keep(WeekWordFigure figure) { commit(keepWeekWordRecord(widget().measure, figure, answeredAt())); }
  void letGo() { commit(letGoWeekWordRecord(widget().measure, answeredAt())); }

  DateTime answeredAt() const { return widget().clock->now(); }

  // An answer that could not be stored leaves the choice open, to be given again.
  void commit(const WeekWordRecord& record) {
    set(failure_, widget().onAnswer ? notSavedMessage(widget().onAnswer(record)) : QString());
    if (failure_.isEmpty()) set(changing_, false);
  }

  bool changing_ = false;
  QString failure_;
};

}  // namespace

std::vector<WeekWordFigure> collectWeekDayRecords(const HoldingMeasure& measure) {
  std::vector<WeekWordFigure> figures;
  for (const WeekWordRow& row : measure.result.rows) {
    if (!row.eligible || row.figure == measure.result.figure) continue;
    if (usualComparisonCaption(row.figure, row.daysRead(), row.daysAbove())) figures.push_back(row.figure);
  }
  return figures;
}

bool weekWordAnswerOpen(const HoldingMeasure& measure) { return measure.result.figure.has_value(); }

StatePtr WeekWordCard::createState() { return std::make_unique<WeekWordCardState>(); }

}  // namespace tavi
