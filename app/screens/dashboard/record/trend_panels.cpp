#include "app/screens/dashboard/record/trend_panels.h"

#include "app/design/charts/sparkline.h"
#include "app/design/design.h"

namespace tavi {
namespace {

constexpr double kLabelWidth = 210;
constexpr double kChangeLabelWidth = 150;
constexpr double kSparkWidth = 260;
constexpr double kSparkHeight = 30;
constexpr double kFigureWidth = 62;
constexpr double kLeastSpark = 72;
constexpr QStringView kWorkDisclaimer = u"What the work did. Nothing here says how it felt.";

Color directionColor(const Theme& theme, TrendDirection direction) {
  switch (direction) {
    case TrendDirection::improving: return theme.status.lime;
    case TrendDirection::worsening: return theme.status.orange;
    case TrendDirection::flat: break;
  }
  return theme.inkSecondary;
}

// A horizontal rule `thickness` thick in the middle of `room`.
Widget divider(const Theme& theme, double room, double thickness) {
  return CustomPaint{.height = room, .painter = [color = theme.line, thickness](Canvas& canvas, QSizeF size) {
                       canvas.drawRect(QRectF(0, (size.height() - thickness) / 2, size.width(), thickness),
                                       filled(color));
                     }};
}

Widgets separated(Widgets rows, const Theme& theme, double room) {
  Widgets spaced;
  for (Widget& row : rows) {
    if (!spaced.empty()) spaced.push_back(divider(theme, room, 0.5));
    spaced.push_back(std::move(row));
  }
  return spaced;
}

// The fixed boxes of a row, narrowed to fit a half-width panel: the sparkline gives way first, then the label.
struct RowBoxes {
  double label;
  double spark;
};

RowBoxes boxesFor(double width, double labelWidth) {
  const double rest = width - 12 - 10 - kFigureWidth;
  const double spark = std::clamp(rest - labelWidth, kLeastSpark, kSparkWidth);
  return {std::max(0.0, std::min(labelWidth, rest - spark)), spark};
}

Widget trendLine(Widget label, std::vector<double> values, Color ink, Widget figure) {
  return LayoutBuilder{[=](Context&, const Constraints& constraints) {
    const RowBoxes boxes = boxesFor(constraints.maxWidth, kLabelWidth);
    return Row{.cross = Cross::center}({
        label | tavi::width(boxes.label),
        Gap{12},
        CustomPaint{.width = boxes.spark, .height = kSparkHeight, .painter = SparklinePainter{values, ink}},
        Gap{10},
        figure | tavi::width(kFigureWidth),
        spacer(),
    });
  }};
}

Widget labelAbove(const Theme& theme, const QString& label, const QString& detail, Color detailColor) {
  return Column{}({
      Text{label, {.size = theme.type.cardBody, .color = theme.ink}, 1},
      when(!detail.isEmpty(), [&] { return Text{detail, {.size = theme.type.footnote, .color = detailColor}, 2}; }),
  });
}

Widget figureAbove(const Theme& theme, const QString& figure, const QString& under) {
  return Column{.cross = Cross::end}({
      Text{figure, theme.mono({theme.ink, 13}), 1, TextAlign::end},
      Text{under, theme.mono({.size = theme.type.monoBadge}), 1, TextAlign::end},
  });
}

Widget sourceLine(const Theme& theme, QString caption, const std::vector<MedianStore>& stores, QString last) {
  const TextStyle style = theme.mono({.size = theme.type.monoDetail});
  Widgets parts{Text{"imported", style}};
  const auto dot = [&] { return Text{" · ", style}; };
  if (stores.empty()) {
    parts.push_back(dot());
    parts.push_back(Text{caption, style});
  }
  for (const MedianStore& store : stores) {
    parts.push_back(dot());
    parts.push_back(Row{.gap = 4, .shrink = true}(
        {AgentMark{.agentId = store.id, .size = 12, .decorative = true}, Text{store.label, style}}));
  }
  parts.push_back(dot());
  parts.push_back(Text{last, style});
  return Wrap{.runGap = 2}(std::move(parts));
}

Widget arrowFor(int sign, Color color) {
  const auto [icon, words] = sign > 0   ? std::pair{Icon::arrowUpRight, "up to"}
                             : sign < 0 ? std::pair{Icon::arrowDownRight, "down to"}
                                        : std::pair{Icon::trendFlat, "unchanged at"};
  return Glyph{icon, 16, color, words} | padding(6, 0);
}

}  // namespace

Widget TrendRowNow::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const Color ink = directionColor(theme, row.direction);
  return trendLine(labelAbove(theme, kTaviMetrics.label(row.metric), row.phrase, ink), row.values, ink,
                   figureAbove(theme, percentText(row.last.part, row.last.whole), "now"));
}

Widget TrendRowStart::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  return trendLine(labelAbove(theme, row.label, row.caption, theme.inkSecondary), row.values, theme.inkTertiary,
                   figureAbove(theme, row.lastText, "from " + row.firstText));
}

Widget TrendRowsPanel::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const PeriodBucketRow& bucket =
      kPeriodBuckets[range == DashboardRange::year ? PeriodBucket::month : PeriodBucket::week];
  const QString phrase = kDashboardRanges[range].windowWord;
  const TextStyle secondary{.size = theme.type.compactBody, .color = theme.inkSecondary};
  Widgets metricRows;
  for (const MetricTrend& row : rows) metricRows.push_back(TrendRowNow{row});
  Widgets workRows;
  for (const MedianSeries& row : comparison.series) workRows.push_back(TrendRowStart{row});
  return Column{.cross = Cross::stretch}({
             Heading{"Where each one is heading", theme.text.titleMedium},
             Gap{2},
             Text{fmt("{} · {}", bucket.label, phrase), theme.mono({.size = theme.type.monoDetail})},
             Gap{14},
             rows.empty() ? Widget(Text{fmt("Not enough {}s with check-ins to read a direction — a trend needs three. "
                                            "Imported history can show the shape of the work, never how a {} felt; "
                                            "estimating that needs more of your own answers than we have.",
                                            bucket.unit, bucket.unit),
                                        secondary})
                          : Column{.cross = Cross::stretch}(separated(std::move(metricRows), theme, 22)),
             when(!workRows.empty(),
                  [&] {
                    return Column{.cross = Cross::stretch}({
                        Gap{18},
                        divider(theme, 1, 0.5),
                        Gap{14},
                        sourceLine(theme, comparison.storePhrase, comparison.stores,
                                   comparison.spanNote.value_or(phrase)),
                        Gap{2},
                        Text{kWorkDisclaimer.toString(), {.size = theme.type.footnote, .color = theme.inkSecondary}},
                        Gap{12},
                        Column{.cross = Cross::stretch}(separated(std::move(workRows), theme, 22)),
                    });
                  }),
         }) |
         key("trend-rows");
}

Widget ChangeCheckInLine::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const QString now = percentText(change.current.part, change.current.whole);
  Widget figures = change.previous ? Row{.shrink = true}({
                                         Text{percentText(change.previous->part, change.previous->whole),
                                              theme.mono({.size = theme.type.caption})},
                                         arrowFor(changeSign(change), directionColor(theme, change.direction)),
                                         Text{now, theme.mono({theme.ink, 13.5})},
                                     })
                                   : Row{.gap = 8, .shrink = true}({
                                         Text{now, theme.mono({theme.ink, 13.5})},
                                         Text{"too few check-ins before this window",
                                              {.size = theme.type.footnote, .color = theme.inkSecondary}} |
                                             flexible(),
                                     });
  return Row{.gap = kChangeCaptionGap}({
      labelAbove(theme, kTaviMetrics.label(change.metric), change.note.value_or(QString()), theme.inkSecondary) |
          tavi::width(kChangeLabelWidth),
      std::move(figures) | flexible(),
  });
}

std::optional<QString> whatChangedProvenanceNote(std::span<const MetricPeriodComparison> changes) {
  if (changes.empty()) return std::nullopt;
  const MetricPeriodComparison& first = changes.front();
  QStringList parts;
  if (first.previous && first.previousCounts.retrospective > 0)
    parts << fmt("prior period {} of {}", first.previousCounts.retrospective, first.previousCounts.total);
  if (first.currentCounts.retrospective > 0)
    parts << fmt("this period {} of {}", first.currentCounts.retrospective, first.currentCounts.total);
  if (parts.isEmpty()) return std::nullopt;
  return "reported later · answered from memory: " + parts.join(" · ");
}

Widget WhatChangedPanel::build(Context& context) const {
  if (changes.empty() && comparison.figures.empty()) return {};
  const Theme& theme = Theme::of(context);
  const QString phrase = kDashboardRanges[range].windowWord;
  Widgets lines;
  for (const MetricPeriodComparison& change : changes) lines.push_back(ChangeCheckInLine{change});
  Widgets workLines;
  for (const MedianPair& pair : comparison.figures)
    workLines.push_back(ChangeUpLine{pair.label, pair.caption, pair.thenText, pair.nowText, double(pair.direction)});
  const bool hasLines = !lines.empty();
  return Column{.cross = Cross::stretch}({
             Heading{"What changed", theme.text.titleMedium},
             Gap{2},
             Text{fmt("{} · against the previous {} days", phrase, daysOf(range)),
                  theme.mono({.size = theme.type.monoDetail})},
             Gap{14},
             Column{.cross = Cross::stretch}(separated(std::move(lines), theme, 20)),
             when(whatChangedProvenanceNote(changes),
                  [&](const QString& note) {
                    return Text{note, theme.mono({.size = theme.type.monoDetail})} | padding({.top = 10}) |
                           key("what-changed-note");
                  }),
             when(!workLines.empty(),
                  [&] {
                    return Column{.cross = Cross::stretch}({
                        when(hasLines, Gap{18}),
                        when(hasLines, divider(theme, 1, 0.5)),
                        when(hasLines, Gap{14}),
                        sourceLine(theme, comparison.storePhrase, comparison.stores, "both periods"),
                        Gap{2},
                        Text{kWorkDisclaimer.toString(), {.size = theme.type.footnote, .color = theme.inkSecondary}},
                        Gap{12},
                        Column{.cross = Cross::stretch}(separated(std::move(workLines), theme, 20)),
                    });
                  }),
         }) |
         key("what-changed");
}

}  // namespace tavi
