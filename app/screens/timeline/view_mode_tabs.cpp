#include "app/screens/timeline/view_mode_tabs.h"

#include "app/design/design.h"

namespace tavi {

Widget TimelineViewModeTabs::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const auto tab = [&](TimelineViewMode mode) {
    const bool isSelected = mode == selected;
    const QString label = kTimelineViewModes.label(mode);
    // The unseen bold label keeps the tab's width, so that choosing one moves none.
    return Stack{.alignment = Alignment::center,
                 .children =
                     {
                         Text{label, {.weight = 600, .color = Color::transparent}} | decorative(),
                         Text{label,
                              {.weight = isSelected ? 600 : 400, .color = isSelected ? theme.ink : theme.inkSecondary}},
                     }} |
           Box{.border = Border{.color = isSelected ? theme.ink : Color::transparent, .only = Sides{.bottom = 2}},
               .padding = {0, 5}} |
           padding(8, 0) |
           Pressable{.onPressed = [select = onSelect, mode] { select(mode); },
                     .radius = theme.radius.tab,
                     .label = label,
                     .role = Role::tab,
                     .checked = isSelected} |
           key("timeline-tab-" + kTimelineViewModes.id(mode));
  };
  return Row{.gap = 4, .shrink = true, .children = each(kTimelineViewModes.values(), tab)} |
         Semantics{.label = "View mode"};
}

}  // namespace tavi
