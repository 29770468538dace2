#include "app/screens/dashboard/week/state_cards.h"

#include <algorithm>

#include "app/design/charts/sparkline.h"
#include "app/design/design.h"

namespace tavi {
namespace {

constexpr double kFourColumnsFrom = 760;
constexpr double kGap = 12;
constexpr double kContentInset = 32;
constexpr double kSparkHeight = 22;
constexpr double kStateDot = 7;
constexpr Duration kStateChange = 150ms;

class StateCardState final : public State<StateCard> {
  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    const GaugeReading& card = widget().card;
    const bool learning = card.learning;
    const Color tint = card.tint == TaviStateTint::neutral ? theme.inkTertiary : theme.status.of(card.tint);
    const QString detail = learning ? card.needsLine.value_or(card.caption) : card.caption;
    const double spark = stateCardSparkWidth(widget().contentWidth);
    const bool lit = hovered_ && !learning;

    const Widget dot =
        learning ? Widget(Box{.width = kStateDot,
                              .height = kStateDot,
                              .color = theme.status.track,
                              .radius = kStateDot / 2,
                              .border = Border{theme.line}})
                 : Widget(Box{.width = kStateDot, .height = kStateDot, .color = tint, .radius = kStateDot / 2});
    const Widget content =
        Column{}({
            Row{.gap = 0}({
                Row{.gap = 6}({
                    oneLine(card.title.toUpper(), theme.monoLabel()) | flexible(),
                    when(learning, [] { return LearningBadge{}; }),
                }) | expanded(),
                when(!card.series.empty() && spark > 0,
                     [&] {
                       return CustomPaint{
                           .width = spark, .height = kSparkHeight, .painter = SparklinePainter{card.series, tint}};
                     }),
            }) | tavi::height(kSparkHeight),
            Gap{8},
            Text{card.value,
                 {.size = theme.type.figure,
                  .weight = 300,
                  .letterSpacing = -0.5,
                  .height = 1.1,
                  .color = learning ? theme.inkSecondary : theme.ink}} |
                key("state-card-value"),
            Gap{6},
            Row{.gap = 6, .cross = Cross::start}({
                dot | padding(0, 5, 0, 0),
                Text{detail, {.size = theme.type.small, .color = theme.inkSecondary}, 2} | expanded(),
            }),
        }) |
        padding(16, 16, 16, 14);

    const Widget surface = content | SurfaceCard{.border = learning ? Border{theme.accentSoft}
                                                           : lit    ? Border{theme.ink.faded(0.18)}
                                                                    : std::optional<Border>(),
                                                 .highlight = lit};
    const Callback action = learning ? widget().cardAction : Callback();
    return GestureDetector{.onHover = [this](bool inside) { set(hovered_, inside); },
                           .child = (action ? Widget(surface | onTap(action)) : surface) |
                                    tooltip(stateCardExplanation(card.title) + "\n" + card.value + "\n" + detail)} |
           AnimatedSize{.duration = kStateChange};
  }

  bool hovered_ = false;
};

}  // namespace

std::array<const GaugeReading*, 4> stateCardsOf(const DashboardModel& model) {
  return {&model.bestWindow, &model.cognitiveLoad, &model.recovery, &model.protection};
}

int stateCardColumns(double width) { return width >= kFourColumnsFrom ? 4 : 2; }

double stateCardContentWidth(double width) {
  const int columns = stateCardColumns(width);
  return (width - kGap * (columns - 1)) / columns - kContentInset;
}

double stateCardSparkWidth(double contentWidth) {
  if (contentWidth < 170) return 0;
  return std::clamp(contentWidth * 0.28, 56.0, 140.0);
}

QString stateCardExplanation(const QString& title) {
  static const std::pair<const char*, const char*> kExplanations[] = {
      {"Best window", "The hours where your strong check-ins cluster."},
      {"Cognitive load", "How often high-strain signals are showing up in recent check-ins."},
      {"Recovery signal", "Whether rest is keeping pace with the strain you've logged."},
      {"Protection", "How often your protected time held under pressure."},
  };
  for (const auto& [name, text] : kExplanations) {
    if (title == QLatin1String(name)) return QString::fromUtf8(text);
  }
  return {};
}

StatePtr StateCard::createState() { return std::make_unique<StateCardState>(); }

Widget LearningBadge::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  return Text{"LEARNING", theme.monoLabel({.color = theme.accent, .size = theme.type.monoBadge})} | padding(6, 1) |
         Box{.radius = theme.radius.badge, .border = Border{theme.accent.faded(0.4)}};
}

Widget StateCardsPanel::build(Context&) const {
  return LayoutBuilder{[model = model, action = cardAction](Context&, const Constraints& constraints) {
    const double width = constraints.maxWidth;
    const int columns = stateCardColumns(width);
    const double content = stateCardContentWidth(width);
    const auto cards = stateCardsOf(model);
    Widgets rows;
    for (std::size_t first = 0; first < cards.size(); first += std::size_t(columns)) {
      Widgets row;
      for (std::size_t i = first; i < first + std::size_t(columns); ++i) {
        row.push_back(i < cards.size() ? Widget(StateCard{*cards[i], action, content} | key(cards[i]->title))
                                       : Widget(Gap{0}));
        row.back() = std::move(row.back()) | expanded();
      }
      rows.push_back(Row{.gap = kGap, .cross = Cross::stretch}(std::move(row)) | intrinsicHeight());
    }
    return Column{.gap = kGap, .cross = Cross::stretch}(std::move(rows));
  }};
}

}  // namespace tavi
