#include "app/screens/dashboard/expandable_row_list.h"

#include "app/design/design.h"

namespace tavi {
namespace {

constexpr Duration kLeadChange = 260ms;
constexpr std::size_t kShownCompactRows = 2;

}  // namespace

Widget ExpandableRowList::build(Context&) const {
  if (rows.empty()) return {};
  const auto chosen = std::ranges::find_if(rows, [&](const ExpandableRow& row) { return row.kind == selectedKind; });
  const std::size_t lead = chosen == rows.end() ? 0 : std::size_t(chosen - rows.begin());
  std::vector<std::size_t> others;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    if (index != lead) others.push_back(index);
  }
  const std::size_t shown = std::min(others.size(), kShownCompactRows);
  const auto select = [onSelect = onSelect](const QString& kind) {
    return [onSelect, kind] {
      if (onSelect) onSelect(kind);
    };
  };

  Widgets children{CrossFade{.id = rows[lead].kind + "-" + rows[lead].instanceKey.value_or(QString()),
                             .duration = kLeadChange,
                             .child = leadBuilder(rows[lead], lead)} |
                   AnimatedSize{.duration = kLeadChange}};
  for (std::size_t i = 0; i < shown; ++i) {
    const ExpandableRow& row = rows[others[i]];
    children.push_back(CompactListRow{row, select(row.kind)} | key("compact-" + row.kind + QString::number(others[i])));
  }
  if (others.size() > shown) {
    const int hidden = int(others.size() - shown);
    children.push_back(MoreLink{hidden, select(rows[others[shown]].kind)});
  }
  return Column{.gap = 8, .cross = Cross::stretch}(std::move(children));
}

Widget CompactListRow::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const TextStyle title{.size = theme.type.compactBody, .weight = 600, .color = theme.ink};
  std::vector<Span> spans{{.text = row.title, .style = title}};
  if (row.detail) {
    spans.push_back({.text = "  ·  " + *row.detail, .style = title.with({.weight = 400, .color = theme.inkSecondary})});
  }
  const Widget badge = Text{row.label, theme.monoLabel({.color = theme.accent, .size = theme.type.monoBadge})} |
                       padding(7, 2) | Box{.radius = theme.radius.badge, .border = Border{theme.accent.faded(0.4)}};
  return Row{}({
             badge,
             Gap{12},
             RichText{.spans = std::move(spans), .maxLines = 1} | expanded(),
             Gap{8},
             Glyph{.icon = Icon::chevronRight, .size = 13, .color = theme.inkSecondary},
         }) |
         padding(14, 10) | Pressable{.onPressed = onTap, .radius = theme.radius.control, .label = row.title} |
         SurfaceCard{.border = Border{theme.line}};
}

}  // namespace tavi
