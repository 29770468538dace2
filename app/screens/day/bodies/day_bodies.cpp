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

Widget andMoreLine(const Theme& theme, std::size_t count, std::size_t shown) {
  return when(count > shown, [&] { return Text{fmt("and {} more", count - shown), theme.text.bodySmall}; });
}

Widget moodDot(Color colour) { return Box{.width = 8, .height = 8, .color = colour, .radius = kFullyRound}; }

namespace {

class RowsWithMoreState final : public State<RowsWithMore> {
  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    const Widgets& rows = widget().rows;
    const std::size_t shown = open_ ? rows.size() : std::min(rows.size(), widget().shown);
    return Column{.cross = Cross::stretch}({
        Column{.cross = Cross::stretch, .children = Widgets(rows.begin(), rows.begin() + std::ptrdiff_t(shown))},
        when(shown < rows.size(),
             [&] {
               return Row{}({
                   TextButton{.label = fmt("and {} more", rows.size() - shown),
                              .onPressed = [this] { set(open_, true); },
                              .color = theme.inkSecondary,
                              .style = theme.text.bodySmall,
                              .compact = true,
                              .padding = Insets{0, 0}},
               });
             }),
    });
  }

  bool open_ = false;
};

}  // namespace

StatePtr RowsWithMore::createState() { return std::make_unique<RowsWithMoreState>(); }

}  // namespace tavi
