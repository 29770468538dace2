#include "app/design/reveal/reveal_tables.h"

#include <algorithm>
#include <cmath>

#include "app/design/palette.h"
#include "app/design/widgets/agent_mark.h"
#include "base/numbers.h"
#include "base/text.h"
#include "base/wording.h"
#include "ui/ui.h"

namespace tavi {
namespace {

constexpr Color kInk{0xFFECECEF};
constexpr Color kMist{0xFFA6A6AE};
constexpr Color kAccent{0xFF4C7DFF};
constexpr Color kSlate{0xFF6C6C75};
constexpr Color kAmber{0xFFFFAE00};
constexpr double kLabelWidth = 132, kBarWidth = 190, kColumnWidth = 112;

TextStyle climbText(double size, Color color = kMist) {
  return {.family = FontFamily::mono, .size = size, .height = 1.5, .color = color};
}

Widgets receiptCells(const RevealReceipt& receipt, Color swatch) {
  const TextStyle name = monoCaption({.color = kInk, .size = 12.5});
  const TextStyle secondary = monoCaption({.color = kMist, .size = 11.5});
  return {
      Box{.color = swatch, .radius = 1.5} | tavi::width(16) | height(3) | padding({.top = 12, .right = 12}),
      Column{}({
          Row{.gap = 6,
              .shrink = true}({AgentMark{.agentId = receipt.store, .size = 14, .onDark = true, .decorative = true},
                               Text{receipt.label, name}}),
          when(receipt.editDayCount > 0,
               Text{"and " + formatCount(receipt.editDayCount, "day of edits", "days of edits", CountStyle::grouped),
                    secondary} |
                   padding({.left = 20, .top = 2})),
      }) | padding({.top = 5, .right = 28, .bottom = 5}),
      Text{formatCount(receipt.sessionCount, "session", CountStyle::grouped), name, 0, TextAlign::end} |
          padding({.top = 5, .right = 28, .bottom = 5}),
      receipt.firstDay
          ? Text{fmt("since {} {}", shortMonthName(receipt.firstDay->month()), receipt.firstDay->year()), secondary} |
                padding({.top = 5, .bottom = 5})
          : Widget{},
  };
}

Widget climbBar(double share, bool heaviest) {
  return LayoutBuilder{[share, heaviest](Context&, const Constraints& constraints) -> Widget {
           const double room = constraints.maxWidth;
           return Stack{.children = {
                            Box{.color = kInk.withAlpha(0.08), .radius = 4} | tavi::width(room) | height(8),
                            Box{.color = kInk.withAlpha(heaviest ? 0.72 : 0.42), .radius = 4} |
                                tavi::width(std::clamp(room * share, 2.0, room)) | height(8),
                        }};
         }} |
         padding({.right = 18});
}

QString optionalFigure(const std::optional<double>& value, int decimals) {
  return value ? QString::number(*value, 'f', decimals) : QStringLiteral("·");
}

Widget climbCell(ClimbColumn column, const ClimbWeek& week, bool heaviest) {
  const double cellWidth = column == ClimbColumn::demand ? kBarWidth : kColumnWidth;
  Widget content;
  switch (column) {
    case ClimbColumn::demand: content = climbBar(week.demandShare, heaviest); break;
    case ClimbColumn::lateNights:
      content = Text{QString::number(week.lateNights), climbText(12.5, week.lateNights > 0 ? kAmber : kMist)};
      break;
    case ClimbColumn::projects: content = Text{QString::number(week.projects), climbText(12.5)}; break;
    case ClimbColumn::activeHours: content = Text{optionalFigure(week.activeHoursPerDay, 1), climbText(12.5)}; break;
    case ClimbColumn::interleave: content = Text{optionalFigure(week.interleave, 2), climbText(12.5)}; break;
  }
  return content | tavi::width(cellWidth);
}

}  // namespace

std::vector<Color> storeSwatchColours(int storeCount) {
  switch (std::clamp(storeCount, 2, 5)) {
    case 2: return {kInk, kAccent};
    case 3: return {kInk, kAccent, kAmber};
    case 4: return {kInk, kMist, kAccent, kAmber};
    default: return {kInk, kMist, kAccent, kSlate, kAmber};
  }
}

Widget StoreReceiptsTable::build(Context&) const {
  std::vector<Widgets> rows;
  for (std::size_t i = 0; i < receipts.size(); ++i) {
    const Color swatch = swatchColours.empty() ? kInk : swatchColours[std::min(i, swatchColours.size() - 1)];
    rows.push_back(receiptCells(receipts[i], swatch));
  }
  return Table{.cross = Cross::start, .rows = std::move(rows)} | announcedAs(caption);
}

Widget WeeksClimbTable::build(Context&) const {
  if (!figure) return {};
  const auto heaviest = std::ranges::max_element(figure->weeks, std::ranges::less{}, &ClimbWeek::demandShare);
  const auto label = [](const QString& text) { return Text{text, climbText(11.5)} | tavi::width(kLabelWidth); };
  return Column{}({
      Row{.shrink = true}({
          Gap{kLabelWidth},
          each(figure->columns,
               [](ClimbColumn column) {
                 return oneLine(kClimbColumns.label(column),
                                {.family = FontFamily::mono, .size = 10, .letterSpacing = 1.0, .color = kMist}) |
                        tavi::width(column == ClimbColumn::demand ? kBarWidth : kColumnWidth);
               }),
      }) | padding({.bottom = 6}),
      each(figure->weeks,
           [&](const ClimbWeek& week) {
             const bool isHeaviest = &week == &*heaviest;
             return Row{.shrink = true}({
                        label(week.label),
                        each(figure->columns, [&](ClimbColumn column) { return climbCell(column, week, isHeaviest); }),
                    }) |
                    padding({.top = 5, .bottom = 5});
           }),
      when(figure->partialWeek.has_value(),
           [&] {
             return Row{.cross = Cross::start}({
                        label(figure->partialWeek->label),
                        Text{figure->partialNote.value_or(QString()), climbText(11.5)} | expanded(),
                    }) |
                    padding({.top = 5});
           }),
  });
}

}  // namespace tavi
