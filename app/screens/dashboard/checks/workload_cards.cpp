#include "app/screens/dashboard/checks/workload_cards.h"

#include "app/design/design.h"
#include "app/readings/load/workload/workload_panel.h"

namespace tavi {
namespace {

constexpr double kWeekCellWidth = 96;
constexpr double kBandReach = 15;
constexpr double kRowHeight = 10;
constexpr double kNeutralAnswer = 50;

struct ScaleEnds {
  const char* low;
  const char* high;
};

// The words at the two ends of each scale. How the work went runs the other way: its right end is the good one.
ScaleEnds endsOf(TlxSubscale subscale) {
  switch (subscale) {
    case TlxSubscale::mentalDemand: return {"Light", "Heavy"};
    case TlxSubscale::temporalDemand: return {"Unhurried", "Rushed"};
    case TlxSubscale::effort: return {"Easy", "Hard"};
    case TlxSubscale::frustration: return {"Smooth", "Grinding"};
    case TlxSubscale::performanceSelf: return {"Poorly", "Well"};
  }
  return {"", ""};
}

Widget endsRow(const Theme& theme, TlxSubscale subscale, double size) {
  const ScaleEnds ends = endsOf(subscale);
  const TextStyle style{.size = size, .color = theme.inkSecondary};
  return Row{.justify = Justify::spaceBetween}({Text{ends.low, style}, Text{ends.high, style}});
}

class WorkloadCheckCardState final : public State<WorkloadCheckCard> {
  void init() override {
    for (const auto& row : kTlxSubscales.rows)
      answers_[row.value] = widget().reading.scoreFor(row.value).value_or(kNeutralAnswer);
  }

  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    const WorkloadCheckCard& card = widget();
    Widgets scales;
    for (const auto& row : kTlxSubscales.rows) scales.push_back(scaleBlock(theme, row.value) | padding({.bottom = 10}));
    return Column{}({
               Eyebrow{"ARE WE RIGHT?", theme.inkSecondary},
               Gap{10},
               Heading{card.projectName ? "Last week on " + *card.projectName + ", as your tools showed it"
                                        : QString("Last week's workload, as your tools showed it"),
                       {.size = theme.type.cardTitle, .weight = 600, .color = theme.ink}},
               Gap{4},
               Text{card.calibrated ? "Adjust anything that reads wrong, then save."
                                    : "Our first guess, so correct us. Move anything that's off, then save.",
                    {.size = theme.type.small, .color = theme.inkSecondary}},
               when(card.projectName.has_value(),
                    [&] {
                      return Text{
                                 "Nearly all of last week was this project. Tavi can't tell whether the load came "
                                 "from the project or the week.",
                                 {.size = theme.type.note, .color = theme.inkSecondary}} |
                             padding({.top = 6});
                    }),
               Gap{14},
               Column{.cross = Cross::stretch, .children = std::move(scales)},
               Gap{4},
               Wrap{.gap = 8, .runGap = 8}({
                   FilledButton{.label = "Save", .onPressed = [this] { save(); }} | key("workload-save"),
                   TextButton{.label = "Not now",
                              .onPressed =
                                  [this, skip = card.onSkip] { set(failure_, notSavedMessage(skip(), "Your choice")); },
                              .color = theme.inkSecondary} |
                       key("workload-not-now"),
               }),
               when(!failure_.isEmpty(), [&] { return ErrorLine{failure_} | padding({.top = 10}); }),
           }) |
           padding(20) | SurfaceCard{.border = Border{theme.line}} | key("workload-check");
  }

  // The inferred score, which stays while the slider moves.
  QString caption(TlxSubscale subscale) const {
    const auto score = widget().reading.scoreFor(subscale);
    if (!score) return "Not collected. This one is all yours";
    return fmt("{}{}", widget().calibrated ? "Our read: " : "Our first guess: ", roundToInt(*score));
  }

  Widget scaleBlock(const Theme& theme, TlxSubscale subscale) {
    const QString label = kTlxSubscales[subscale].label;
    return Column{.cross = Cross::stretch}({
        Row{.justify = Justify::spaceBetween}({
            Text{label, {.size = theme.type.compactBody, .color = theme.inkSecondary}},
            Text{caption(subscale), {.size = theme.type.note, .color = theme.inkSecondary}},
        }),
        Slider{.value = answers_[subscale],
               .min = 0,
               .max = 100,
               .divisions = 10,
               .onChanged = [this, subscale](double value) { set(answers_[subscale], value); },
               .label = label} |
            key(QString("workload-") + kTlxSubscales.id(subscale)),
        endsRow(theme, subscale, 11),
    });
  }

  void save() {
    std::map<TlxSubscale, int> rounded;
    for (const auto& [subscale, value] : answers_) rounded[subscale] = roundToInt(value);
    set(failure_, notSavedMessage(widget().onSave(std::move(rounded))));
  }

  std::map<TlxSubscale, double> answers_;
  QString failure_;
};

}  // namespace

StatePtr WorkloadCheckCard::createState() { return std::make_unique<WorkloadCheckCardState>(); }

Widget WorkloadScaleRow::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  return CustomPaint{.height = kRowHeight,
                     .painter = [track = theme.line, band = theme.inkSecondary.faded(0.35), value = value](
                                    Canvas& canvas, QSizeF size) {
                       const double width = size.width();
                       canvas.drawRoundedRect({0, 4, width, kRowHeight - 8}, 2, filled(track));
                       if (!value) return;
                       const double low = std::clamp(*value - kBandReach, 0.0, 100.0);
                       const double high = std::clamp(*value + kBandReach, 0.0, 100.0);
                       canvas.drawRoundedRect({width * low / 100, 1, width * (high - low) / 100, kRowHeight - 2}, 4,
                                              filled(band));
                     }};
}

Widget WorkloadWeekPanel::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const TextStyle small{.size = theme.type.small, .color = theme.inkSecondary};
  const auto cells = [&](auto cellOf) {
    Widgets row{Gap{kWeekCellWidth}};
    for (const TlxSubscale subscale : weeks.covered)
      row.push_back(cellOf(subscale) | padding({.right = 12}) | expanded());
    return row;
  };
  Widgets header = cells([&](TlxSubscale subscale) {
    return Column{.cross = Cross::stretch}(
        {Text{kTlxSubscales[subscale].label, small}, Gap{2}, endsRow(theme, subscale, 12)});
  });
  Widgets rows;
  for (const TlxWeekScores& week : weeks.entries) {
    Widgets row = cells([&](TlxSubscale subscale) { return WorkloadScaleRow{week.scoreFor(subscale)}; });
    row.front() = Text{"Week of " + formatDayMonth(week.weekStart), small} | tavi::width(kWeekCellWidth);
    rows.push_back(Row{.children = std::move(row)} | padding({.bottom = 6}));
  }
  return Column{}({
             Heading{workloadPanelTitle(weeks), {.size = theme.type.cardTitle, .weight = 600, .color = theme.ink}},
             Gap{14},
             Row{.cross = Cross::start, .children = std::move(header)},
             Gap{8},
             Column{.cross = Cross::stretch, .children = std::move(rows)},
             Gap{12},
             Text{inferredWorkloadFooter(weeks, answers), small},
             when(missingCollectorLine(weeks),
                  [&](const QString& note) {
                    return Text{note, theme.monoLabel({.color = theme.inkSecondary})} | padding({.top = 8});
                  }),
         }) |
         padding(20) | SurfaceCard{.border = Border{theme.line}} | key("workload-weeks");
}

}  // namespace tavi
