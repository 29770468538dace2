#include "app/screens/day/bodies/day_bodies.h"

#include "app/design/design.h"
#include "base/numbers.h"

namespace tavi {

Widget metaLabelText(const Theme& theme, const QString& text) { return oneLine(text, theme.monoLabel()); }

Widget dayNote(const Theme& theme, const QString& label, const QString& line) {
  return Column{.gap = 8}({metaLabelText(theme, label), Text{line, theme.text.bodyMedium}});
}

Widget stillGatheringTodayNote(const Theme& theme, const QString& label) {
  return dayNote(theme, label, "Still gathering today. This fills in as the day goes.");
}

Widget moodDot(Color colour) { return Box{.width = 8, .height = 8, .color = colour, .radius = kFullyRound}; }

Widget RowsWithMore::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const std::size_t first = std::min(rows.size(), shown);
  const auto openAll = [&context, header = header, rows = rows, title = title, width = width] {
    const auto page = [=](const Callback& close) -> Widget {
      return Dialog{
          .title = title,
          .width = width,
          .child = Column{.cross = Cross::stretch}({header, Column{.cross = Cross::stretch, .children = rows}}),
          .actions = {TextButton{.label = "Close", .onPressed = close}}};
    };
    pushRoute(context, page, {});
  };
  return Column{.cross = Cross::stretch}({
      header,
      Column{.cross = Cross::stretch, .children = Widgets(rows.begin(), rows.begin() + std::ptrdiff_t(first))},
      when(first < rows.size(),
           [&] {
             return Row{}({
                 TextButton{.label = fmt("and {} more", rows.size() - first),
                            .onPressed = openAll,
                            // In the accent, unlike the counts that open nothing.
                            .color = theme.accent,
                            .style = theme.text.bodySmall.withColor(theme.accent),
                            .compact = true,
                            .padding = Insets{0, 0}},
             });
           }),
  });
}

}  // namespace tavi
