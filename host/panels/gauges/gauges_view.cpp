#include "host/panels/gauges/gauges_view.h"

#include <span>

#include "host/panels/panel_style.h"
#include "ui/core/tree.h"
#include "ui/paint/surface_painter.h"
#include "ui/ui.h"

namespace tavi::host {
namespace {

constexpr std::size_t kGaugesPerRow = 3;
constexpr double kSmallestTextScale = 0.8;
constexpr double kWidestHeroValue = 110;
constexpr char kContentKey[] = "gauges";

Widget heading(const QString& text, double size, const PanelStyle& style) {
  return Text{text, {.size = size, .weight = 600, .letterSpacing = 1, .color = style.secondary()}};
}

Widget note(const QString& text, double size, const PanelStyle& style) {
  return when(!text.isEmpty(), oneLine(text, {.size = size, .color = style.secondary()}));
}

Widget gaugeRow(const GaugeTile& tile, const PanelStyle& style) {
  const Widget title = RichText{.spans = {{tile.label.toUpper(), {.size = 9, .weight = 500}},
                                          {tile.caption.isEmpty() ? "" : "   " + tile.caption, {.size = 8}}},
                                .style = {.color = style.secondary()},
                                .maxLines = 1};
  const Widget value = oneLine(tile.heroValue, {.size = 12, .weight = 600}) | maxWidth(kWidestHeroValue);
  const Widget dot = Box{.width = 7, .height = 7, .color = tile.tintColor, .radius = kFullyRound};
  return Column{.gap = 2}({
      Row{.gap = 6}({dot, title | expanded(), value}),
      note(tile.deltaLine, 10, style),
  });
}

Widget demandCell(const DemandGauge& gauge, const PanelStyle& style) {
  const auto bar = [gauge, track = style.secondary().faded(0.25)](Canvas& canvas, QSizeF size) {
    canvas.drawRoundedRect({{0, 0}, size}, kFullyRound, filled(track));
    if (gauge.fill <= 0) return;
    canvas.drawRoundedRect({0, 0, size.width() * std::min(gauge.fill, 1.0), size.height()}, kFullyRound,
                           filled(gauge.tintColor));
  };
  const TextStyle label{.size = 7, .weight = 500, .letterSpacing = 0.4, .color = style.secondary()};
  return Column{.gap = 3}({
      shrinkingLine(gauge.label, label, kSmallestTextScale) | aligned(Alignment::bottomLeft) | height(9),
      CustomPaint{.height = 3, .painter = bar, .bleed = 0},
      shrinkingLine(gauge.displayValue, {.size = 9, .weight = 600}, kSmallestTextScale),
  });
}

Widgets demandSection(std::span<const DemandGauge> gauges, const PanelStyle& style) {
  Widgets rows;
  for (std::size_t first = 0; first < gauges.size(); first += kGaugesPerRow) {
    const auto row = gauges.subspan(first, std::min(kGaugesPerRow, gauges.size() - first));
    const auto cell = [&](const DemandGauge& gauge) { return demandCell(gauge, style) | expanded(); };
    rows.push_back(Row{.gap = 8, .cross = Cross::start, .children = each(row, cell)});
  }
  if (rows.empty()) return {};
  return {Box{.height = 1, .color = style.separator()}, heading("DEMAND", 8, style),
          Column{.gap = 8, .children = rows}};
}

}  // namespace

Widget GaugesView::build(Context& context) const {
  context.watch(store);
  const PanelStyle style = PanelStyle::of(context);
  const Widget content = Column{.gap = 10}({
      heading("KORVIA TAVI", 9, style),
      note(store.dayState(), 10, style),
      each(store.tiles(), [&](const GaugeTile& tile) { return gaugeRow(tile, style); }),
      demandSection(store.demandGauges(), style),
      note(store.asOf(), 8, style),
  });
  const Widget placed = content | padding(14) | key(kContentKey) | Positioned{.left = 0, .top = 0, .width = kWidth};
  return Stack{.children = {placed}} | Box{.color = style.background().withAlpha(style.composited ? 0.92 : 1),
                                           .radius = style.cornerRadius(),
                                           .border = Border{style.separator()}};
}

int GaugesView::fittingHeight(Clock& clock) const {
  const platform::Appearance anyAppearance;
  TreeHost unseen;
  Tree tree(clock, unseen, Overlay::around, SurfacePainter::make);
  tree.resize({kWidth, 1}, 1);
  tree.setRoot(*this | PanelTheme{anyAppearance});
  tree.renderFrame();
  return roundToInt(tree.root().rectOf(kContentKey).value_or(QRectF()).height());
}

}  // namespace tavi::host
