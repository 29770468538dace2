#include "app/screens/dashboard/work/receipts_panel.h"

#include "app/design/design.h"

namespace tavi {
namespace {

TextStyle receiptStyle(const Theme& theme) {
  return theme.mono({.color = theme.ink, .size = theme.type.monoDetail}).with({.weight = 500, .letterSpacing = 1.1});
}

Widget factBlock(const Theme& theme, const RevealFactLine& fact) {
  QStringList stores;
  for (const RevealReceipt& receipt : fact.receipts) stores << receipt.label;
  return Column{.cross = Cross::stretch}({
      Text{fact.headline, theme.text.titleMedium},
      Gap{4},
      Text{fact.receipts.empty() ? fact.detail : stores.join(" · "), receiptStyle(theme)},
      Gap{2},
      Text{fact.method.toUpper(), theme.monoLabel({.size = theme.type.monoBadge})},
  });
}

}  // namespace

Widget ReceiptsPanel::build(Context& context) const {
  if (record.isEmpty || record.facts.empty()) return {};
  const Theme& theme = Theme::of(context);
  Widgets blocks;
  for (const RevealFactLine& fact : record.facts) {
    blocks.push_back(blocks.empty() ? Widget(Gap{14}) : Widget(Divider{} | padding({.top = 11.5, .bottom = 11.5})));
    blocks.push_back(factBlock(theme, fact));
  }
  return Column{.cross = Cross::stretch}({
             Text{"RECEIPTS · FROM YOUR HISTORY", theme.monoLabel()},
             when(receiptsBandNote(record),
                  [&](const QString& note) { return Text{note, theme.monoLabel()} | padding({.top = 6}); }),
             Column{.cross = Cross::stretch}(std::move(blocks)),
         }) |
         key("receipts-panel");
}

}  // namespace tavi
