#include "app/design/widgets/settings_page.h"

#include "app/design/theme.h"
#include "app/design/widgets/labels.h"
#include "ui/ui.h"

namespace tavi {

Widget SettingsPage::build(Context&) const {
  return Column{.gap = 16, .cross = Cross::stretch}({PaneHeading{title, subtitle}, sections}) | fullWidth() |
         maxWidth(kPaneColumnWidth) | Align{.alignment = Alignment::top, .heightFactor = 1} |
         ScrollView{.padding = {24, 28}} | fullSize();
}

Widget SettingsRow::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const Widget words = Column{}({
      Text{title, {.color = theme.ink}},
      when(!explanation.isEmpty(), Text{explanation, theme.text.bodySmall}),
  });
  // Where the control would leave its words a column of a word or two, they stand above it.
  return LayoutBuilder{[words, control = control](Context&, const Constraints& constraints) -> Widget {
    constexpr double kLeastRowWidth = 420;
    if (constraints.maxWidth < kLeastRowWidth) return Column{.gap = 8, .cross = Cross::start}({words, control});
    return Row{.gap = 16}({words | expanded(), control});
  }};
}

}  // namespace tavi
